# Included by the board fuzz project (tests/app/ClassroomWindow/Board/fuzz) after the canvas's: the class
# window's fuzzer links the board and canvas objects those compile once and adds only the window's
# room-traffic sources and its title bar. The window's other parts answer from
# ClassroomWindowFuzzStubs.cpp, its replay, ending, pen and rebuild sections from ClassroomWindowSectionStubs.cpp. The praise ranking fuzzer links the board objects alone.
set(window_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(window ${app}/ClassroomWindow)
add_library(window_fuzz_core OBJECT
    ${window_fuzz_dir}/ClassroomWindowFuzzStubs.cpp
    ${window}/ClassroomWindow.h
    ${window}/ClassroomWindowCtrl.cpp
    ${window}/ClassroomWindowStore.cpp
    ${window}/ClassroomWindowSession.cpp
    ${window}/ClassroomWindowTitle.cpp
    ${window_fuzz_dir}/ClassroomWindowSectionStubs.cpp
    ${window}/ClassroomWndTitlebar.cpp
    ${app}/public/PSignalMiddleware.cpp
    ${app}/Base/log/Log.h
    ${app}/Http/Gadget/GadgetHttpHelper.h)
target_compile_options(window_fuzz_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined ${BOARD_FUZZ_COMMON_FLAGS})
target_precompile_headers(window_fuzz_core REUSE_FROM board_fuzz_core)
target_link_libraries(window_fuzz_core PUBLIC canvas_fuzz_core)

board_fuzzer_with(classroom_window_fuzzer ${window_fuzz_dir}/ClassroomWindowFuzzer.cpp window_fuzz_core)
target_link_libraries(classroom_window_fuzzer PRIVATE canvas_fuzz_core canvas_fuzz_lynpdf)

# The praise ranking's model and download sequence over the board objects' logging, locale and room
# answers, with the reply readers of the course and account clients.
board_fuzzer(praise_ranking_fuzzer ${window_fuzz_dir}/PraiseRankingFuzzer.cpp)
target_sources(praise_ranking_fuzzer PRIVATE
    ${window_fuzz_dir}/PraiseRankingFuzzStubs.cpp
    ${app}/Common/Camera/Praise/PraiseRankingRecord.cpp
    ${app}/Common/Camera/Praise/PraiseRankingTableModel.cpp
    ${app}/Common/Camera/Praise/PraiseRankingDownloadSequence.cpp
    ${app}/Http/Course/CourseHttpHelper.h
    ${app}/Http/Course/CourseHttpHelperReaders.cpp
    ${app}/Http/User/AvatarSettingHttpHelper.h
    ${app}/Http/User/UserInfoResponse.cpp
    ${app}/Http/User/UserInfoItem.cpp
    ${app}/Http/User/UserGroupItem.cpp
    ${app}/Http/Course/CourseBaseResponse.cpp
    ${app}/Http/Course/CourseCommonResponse.cpp
    ${app}/Http/Course/CourseInfo.cpp
    ${app}/Http/Course/CourseListResponse.cpp
    ${app}/Http/Course/CourseMateResponse.cpp
    ${app}/Http/Course/CourseWrapperValue.cpp
    ${app}/Http/Course/CreatePlayRecordIdResponse.cpp
    ${app}/Http/Course/CreateTrialResponse.cpp
    ${app}/Http/Course/FetchCourseInfoResponse.cpp
    ${app}/Http/Course/GetCoursePagedMetaResponse.cpp
    ${app}/Http/Course/GetPageIndexCoursesResponse.cpp
    ${app}/Http/Course/GetRecordInfoResponse.cpp
    ${app}/Http/Course/JoinCourseResponse.cpp
    ${app}/Http/Course/MateInfo.cpp
    ${app}/Http/Course/TeacherInfo.cpp
    ${app}/Http/Course/GetPraiseResponse.cpp
    ${app}/Http/Course/PraiseItem.cpp
    ${app}/Http/User/UserGroupInfoResponse.cpp
    ${app}/Http/Download/Manager/DownloadTask.h
    ${app}/Http/Download/Manager/GlobalDownloadManager.h
    ${app}/Common/core/PAutoCounter.cpp
    ${app}/Common/core/FileUtility.cpp
    ${app}/model/user/PUser.cpp
    ${app}/model/user/PUserManager.cpp
    ${app}/model/others/PStageManager.cpp
    ${app}/model/others/PStageManagerRotation.cpp)
