// Shows each dialog of the installed library, in the user's language (the German translation is
// built into the library), prints each one's window title and whether it was shown, and exits.
#include <TollvaneWidgets/progress_dialog.h>
#include <TollvaneWidgets/tollvane_display.h>
#include <TollvaneWidgets/tollvane_selection.h>

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <QVariantMap>

#include <cstdio>

namespace {

void report(QDialog &dialog)
{
    dialog.show();
    QCoreApplication::processEvents();
    std::printf("%s: %s\n", qPrintable(dialog.windowTitle()), dialog.isVisible() ? "shown" : "not shown");
    dialog.hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("TollvaneWidgets"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&translator);

    ProgressDialog progress;
    progress.setMessage(QStringLiteral("Fetching"));
    report(progress);

    TollvaneSelection selection;
    selection.setAvailableItems({{QStringLiteral("GPCR"), QStringList{QStringLiteral("GP-101")}}});
    report(selection);

    TollvaneDisplay display;
    display.setDisplayData(R"({"A2A Ki": {}})");
    report(display);
    return 0;
}
