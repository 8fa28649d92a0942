#include <QApplication>

#include "EmbeddedFont.h"
#include "Widget.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    registerEmbeddedFont();
    Widget widget;
    widget.show();
    return application.exec();
}
