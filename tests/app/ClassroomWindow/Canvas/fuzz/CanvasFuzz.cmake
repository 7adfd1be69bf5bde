# Included by the board fuzz project (tests/app/ClassroomWindow/Board/fuzz): the canvas fuzzer links the
# board objects that project compiles once. Only the canvas's own sources are added here; the web
# courseware, cloud-file, camera and user-list classes it names answer from CanvasFuzzStubs.cpp.
# The web views' headers name the web engine's classes; nothing of the engine runs.
find_package(Qt5 5.15 REQUIRED COMPONENTS WebEngineWidgets Network)
set(canvas_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(canvas ${app}/ClassroomWindow/Canvas)
add_library(canvas_fuzz_core OBJECT
    ${canvas_fuzz_dir}/CanvasFuzzStubs.cpp
    ${canvas}/CanvasView.cpp
    ${canvas}/CanvasViewCommands.cpp
    ${canvas}/CanvasViewCourseware.cpp
    ${canvas}/CanvasViewJoin.cpp
    ${canvas}/CanvasViewRoom.cpp
    ${canvas}/CanvasBGView.cpp
    ${canvas}/Board/BoardCWView.cpp
    ${canvas}/Base/CoursewareBaseWidget.cpp
    ${canvas}/Base/ConvertingPanel.cpp
    ${canvas}/Base/DownloadStatusView.cpp
    ${canvas}/Base/LoadFailPanel.cpp
    ${canvas}/Main/MainBottombarView.cpp
    ${canvas}/Main/MainTabbarView.cpp
    ${canvas}/Main/MainToolbarView.cpp
    ${canvas}/ChatView/PublicChatView.cpp
    ${canvas}/HandupView/HandupView.cpp
    ${canvas}/HandupView/HandupItem.cpp
    ${canvas}/HandupView/HandupItemAnimations.cpp
    ${canvas}/HandupView/HandupItemAnimationsSequence.cpp
    ${canvas}/MM/MMVideoPlayerQtAVView.cpp
    ${canvas}/PDF/PDFView.cpp
    ${app}/ClassroomWindow/Gadget/GadgetsManager.cpp
    ${app}/Common/ui/MovableFramelessDlg.cpp
    ${app}/Common/ui/ShadowDlg.cpp
    ${app}/Common/ui/ShadowView.cpp
    ${app}/Common/ui/ScalableWidget.cpp
    ${app}/Common/ui/ScaleHelper.cpp
    ${app}/Common/ui/ToastWidget.cpp
    ${app}/Common/ui/MovieLabel.cpp
    ${app}/Common/Camera/MoveableWidget.cpp
    ${app}/Common/Camera/PeerViewArea.cpp
    ${app}/Common/core/PFileType.cpp
    ${app}/Common/core/FileUtility.cpp
    ${app}/MainWindow/FileSystem/FileSystemToolTip.cpp
    ${app}/MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.cpp
    ${app}/model/user/PUser.cpp
    ${app}/model/user/PUserManager.cpp
    ${app}/model/others/PStageManager.cpp
    ${app}/model/others/PStageManagerRotation.cpp
    ${app}/Common/core/PAutoCounter.cpp
    ${app}/Http/Course/CourseHttpHelper.h
    ${app}/Http/Global/HttpUiHooks.cpp
    ${app}/Http/Statistic/Statistic.h
    ${app}/ClassroomWindow/Canvas/H5/H5CWView.h
    ${app}/MainWindow/FileSystem/Upload/FileSystemUploadWidget.h
    ${app}/ClassroomWindow/Canvas/PPT/PPTWebEngineView.h
    ${app}/ClassroomWindow/CoursewareSource/H5OperableCourseware.h
    ${app}/ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h
    ${app}/ClassroomWindow/UserList/PUserListDialog.h
    ${app}/Common/Camera/PeerView.h
    ${app}/Common/Camera/PeerViewArea.h
    ${app}/Common/Camera/PeerViewManager.h
    ${app}/MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h
    ${app}/ClassroomWindow/Canvas/Board/PBoardSaveDialog.h
    ${app}/Common/ui/ToastWidget.h
    ${app}/ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h)
target_compile_options(canvas_fuzz_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined ${BOARD_FUZZ_COMMON_FLAGS})
target_precompile_headers(canvas_fuzz_core REUSE_FROM board_fuzz_core)
target_link_libraries(canvas_fuzz_core PUBLIC board_fuzz_core Qt5::WebEngineWidgets Qt5::Network)

board_fuzzer_with(canvas_fuzzer ${canvas_fuzz_dir}/CanvasFuzzer.cpp canvas_fuzz_core)
