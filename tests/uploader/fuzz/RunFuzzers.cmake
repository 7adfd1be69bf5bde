# Configures and builds the upload fuzz targets with clang in their own folder, then runs each over a
# copy of its seed corpus for a bounded time. Arguments: SOURCE_DIR, BUILD_DIR, C_COMPILER,
# CXX_COMPILER, CORPUS (the folder of the per-kind seed folders), SECONDS (per target).
foreach(v SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER CORPUS SECONDS)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "RunFuzzers: ${v} not given")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "RunFuzzers: configuring the fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j 4 RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "RunFuzzers: building the fuzz targets failed")
endif()
foreach(kind content_range credential_reply try_upload_reply fetch_reply upload_json ext_headers)
    # New inputs go to a working copy; the checked-in seeds stay as they are.
    set(work ${BUILD_DIR}/corpus-work/${kind})
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
                "UBSAN_OPTIONS=suppressions=${SOURCE_DIR}/ubsan.supp:halt_on_error=1:print_stacktrace=1"
                ${BUILD_DIR}/upload_fuzz_${kind} -max_total_time=${SECONDS} -max_len=4096 -rss_limit_mb=1024
                -print_final_stats=1 ${work} ${CORPUS}/${kind}
            WORKING_DIRECTORY ${BUILD_DIR}
        RESULT_VARIABLE fuzzed)
    if(NOT fuzzed EQUAL 0)
        message(FATAL_ERROR "RunFuzzers: upload_fuzz_${kind} found a fault (exit ${fuzzed})")
    endif()
endforeach()
