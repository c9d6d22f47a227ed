// The main of the benchmark programs that start the application as processes: Google Benchmark's, inside a
// QCoreApplication (for QProcess and its event loop; no display of its own). Added to a program's sources.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
