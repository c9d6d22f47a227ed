// The main of the benchmark programs that drive Qt widgets: Google Benchmark's, inside a QApplication with the
// Fusion style the application uses, offscreen unless told otherwise (without a display a Qt program would abort).
// Added to a program's sources (not linked from a library, where the other main would compete).
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
