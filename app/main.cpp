#include <QApplication>
#include <QFontDatabase>

#include "Widget.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QFontDatabase::addApplicationFont(":/fonts/songti.ttf");
    Widget widget;
    widget.show();
    return application.exec();
}
