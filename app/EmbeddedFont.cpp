/*
 * Loads a bundled font and substitutes it; a failed load yields no families and changes nothing.
 */
#include "EmbeddedFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void registerEmbeddedFont() {
    const int id = QFontDatabase::addApplicationFont(":/fonts/songti.ttf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) QFont::insertSubstitution("SimSun", families.first());
}
