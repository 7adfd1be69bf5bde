# skyvane_add_gtest(<target> SOURCES ... [LIBS ...] [LABELS unit|net|display] [MAIN core|gui|plain]
#                   [SCREEN] [PROCESSORS n] [MEMORY_GB n])
#
# One GoogleTest binary per area. MAIN picks the entry point: "core" builds a QCoreApplication,
# "gui" a QApplication (both named like the program), "plain" is GoogleTest's own main for code
# without Qt. Tests labelled "display" run on X (the xcb platform): the Qt mains give each such test an
# Xvfb of its own (tests/support/PrivateXvfb.h), so no other test's window covers its own or moves its
# pointer; all others run on the offscreen platform. SCREEN marks display tests that read the screen back
# (screen capture): they run alone.
# PROCESSORS reserves that many of ctest's job slots for each test of the binary: tests that must keep
# up with a real-time clock on several threads (video decoding) then keep pace on a loaded machine.
# MEMORY_GB claims that many GiB of the "memory" resource for each test of the binary (tests that start
# several class members, a gigabyte or so each under the sanitizers): scripts/test.sh gives CTest a
# resource file sized to the machine's memory, so only as many of them run at once as it holds, whatever
# the number of cores.
include(GoogleTest)

function(skyvane_add_gtest target)
    cmake_parse_arguments(T "SCREEN" "MAIN;PROCESSORS;MEMORY_GB" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_MAIN)
        set(T_MAIN core)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${target} ${T_SOURCES})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${target} PRIVATE ${T_LIBS} skyvane_warnings)
    if(T_MAIN STREQUAL "core")
        target_link_libraries(${target} PRIVATE skyvane_test_main_core skyvane_testsupport GTest::gtest GTest::gmock)
    elseif(T_MAIN STREQUAL "gui")
        target_link_libraries(${target} PRIVATE skyvane_test_main_gui skyvane_testsupport GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
    endif()
    # Tests find the trees through the SKYVANE_TEST_SOURCE_DIR / SKYVANE_TEST_BINARY_DIR definitions
    # (TestPaths.h). The test environment holds one variable: CTest's property lists do not survive
    # test discovery with more than one item.
    target_compile_definitions(${target} PRIVATE
        SKYVANE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SKYVANE_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if("display" IN_LIST T_LABELS)
        set(env "QT_QPA_PLATFORM=xcb")
    else()
        set(env "SKYVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
    if(NOT T_PROCESSORS)
        set(T_PROCESSORS 1)
    endif()
    set(serial FALSE)
    if(T_SCREEN)
        set(serial TRUE)
    endif()
    if(SKYVANE_SANITIZE)
        # Sanitized test programs run through tests/support/run-test.sh, which gives a run a second go when
        # its only failure is LeakSanitizer's tracer crashing at exit. CMake 3.25 has no test launcher
        # property; gtest_discover_tests runs the target's emulator in front of it, for listing and for
        # every test.
        set_target_properties(${target} PROPERTIES
            CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/run-test.sh")
    endif()
    set(resources)
    if(T_MEMORY_GB)
        set(resources RESOURCE_GROUPS "memory:${T_MEMORY_GB}")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}" TIMEOUT 300 RUN_SERIAL ${serial}
                   PROCESSORS ${T_PROCESSORS} ${resources})
endfunction()
