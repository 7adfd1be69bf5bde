#pragma once
// The main of a benchmark whose class members meet on the loopback service, room and video-channel servers
// (the tests' NetTestEnvironment): the application object, the servers up around the benchmarks, then down.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "NetTestEnvironment.h"

namespace SkyvaneBench {

inline int runOnTheLoopbackServers(int argc, char** argv) {
    // The service's settings go where the drivers, as the program, read them.
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    SkyvaneNetTest::NetTestEnvironment::instance()->SetUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SkyvaneNetTest::NetTestEnvironment::instance()->TearDown();
    return 0;
}

}  // namespace SkyvaneBench
