# Included by the board fuzz project (tests/app/ClassroomWindow/Board/fuzz): the canvas fuzzer links the
# board objects that project compiles once. Only the canvas's own sources are added here; the web
# courseware, cloud-file, camera, user-list, gadget and answer-card classes it names answer from
# CanvasFuzzStubs.cpp.
# The web views' headers name the web engine's classes; nothing of the engine runs.
find_package(Qt5 5.15 REQUIRED COMPONENTS WebEngineWidgets Network Qml Quick QuickWidgets Multimedia)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANVAS_FUZZ_POPPLER REQUIRED IMPORTED_TARGET poppler-qt5)
pkg_check_modules(CANVAS_FUZZ_LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# The PDF reader the PDF courseware owns, built from its sources with the fuzz flags.
file(GLOB canvas_fuzz_lynpdf ${root}/lynpdf/*.cpp)
add_library(canvas_fuzz_lynpdf OBJECT ${canvas_fuzz_lynpdf})
target_include_directories(canvas_fuzz_lynpdf PUBLIC ${root}/lynpdf)
target_compile_options(canvas_fuzz_lynpdf PRIVATE -fsanitize=fuzzer-no-link,address,undefined ${BOARD_FUZZ_COMMON_FLAGS})
target_link_libraries(canvas_fuzz_lynpdf PUBLIC Qt5::Core Qt5::Gui PkgConfig::CANVAS_FUZZ_POPPLER
                      PkgConfig::CANVAS_FUZZ_LIBDEFLATE)
set(canvas_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(canvas ${app}/ClassroomWindow/Canvas)
add_library(canvas_fuzz_core OBJECT
    ${canvas_fuzz_dir}/CanvasFuzzStubs.cpp
    ${canvas}/CanvasView.cpp
    ${canvas}/CanvasViewCommands.cpp
    ${canvas}/CanvasViewCourseware.cpp
    ${canvas}/CanvasViewJoin.cpp
    ${canvas}/CanvasViewRoom.cpp
    ${canvas}/CanvasViewMembers.cpp
    ${canvas}/CanvasViewBoardData.cpp
    ${canvas}/CanvasViewFiles.cpp
    ${canvas}/CanvasViewTools.cpp
    ${app}/ClassroomWindow/Gadget/AnswerCard/AnswerCard.h
    ${app}/ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h
    ${app}/ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h
    ${app}/ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h
    ${app}/ClassroomWindow/Gadget/PK/PKGroupMember.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKGroupTableModel.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKGroupTableSortFilter.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKGroupTableView.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKKVHandler.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKKVPackage.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKMainWidget.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKObject.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKProgressWidget.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKResultWidget.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKStudentObject.cpp
    ${app}/ClassroomWindow/Gadget/PK/PKTeacherObject.cpp
    ${app}/Common/ui/MaskLayerWidget.cpp
    ${app}/Common/ui/ParentMask.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMainView.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMaskView.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetNameView.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.cpp
    ${app}/ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.cpp
    ${app}/Common/Camera/Praise/PraiseRankingWidget.h
    ${app}/model/course/PCourseUserManager.h
    ${canvas}/CanvasViewPeers.cpp
    ${canvas}/CanvasViewSharing.cpp
    ${app}/ClassroomWindow/ScreenShareSelectWnd.cpp
    ${app}/ClassroomWindow/CustomChatBtn.cpp
    ${app}/Common/Camera/VideoHideBtn.h
    ${app}/ClassroomWindow/ScreenShareView.h
    ${app}/ClassroomWindow/OEAmplifier.cpp
    ${app}/ClassroomWindow/OECommonHelper.cpp
    ${app}/ClassroomWindow/OERect.cpp
    ${app}/ClassroomWindow/OEScreen.cpp
    ${app}/ClassroomWindow/OEScreenshot.cpp
    ${app}/Common/Camera/CameraView.h
    ${canvas}/PDF/PDFBoardView.cpp
    ${canvas}/Board/Book/PDFBook.cpp
    ${canvas}/ChatView/ChatCountView.cpp
    ${canvas}/ChatView/ChatDisplayView.cpp
    ${canvas}/ChatView/ChatEmotionView.cpp
    ${canvas}/ChatView/ChatInputView.cpp
    ${canvas}/ChatView/ChatToolbarView.cpp
    ${canvas}/ChatView/Helper.cpp
    ${canvas}/ChatView/SensityWordTree.cpp
    ${canvas}/ChatView/SensityWordUtility.cpp
    ${canvas}/ChatView/Control/ChatGroupDisplayView.cpp
    ${canvas}/ChatView/Control/ChatGroupFilterView.cpp
    ${canvas}/PGiveLikes/PGiveLikesTipAnimationSequence.cpp
    ${canvas}/PGiveLikes/PGiveLikesTipAnimations.cpp
    ${canvas}/PGiveLikes/PGiveLikesTipWidget.cpp
    ${canvas}/PGiveLikes/PGiveLikesView.cpp
    ${canvas}/Base/CoursewareFileStatusListener.h
    ${app}/MainWindow/FileSystem/Notifier/FileSystemNotifier.h
    ${app}/Common/Qml/QmlWidget.cpp
    ${app}/Common/Qml/QmlHelper.cpp
    ${app}/MainWindow/FileSystem/FileItem.cpp
    ${canvas}/CanvasBGView.cpp
    ${canvas}/Board/BoardCWView.cpp
    ${canvas}/Base/CoursewareBaseWidget.cpp
    ${canvas}/Base/ConvertingPanel.cpp
    ${canvas}/Base/DownloadStatusView.cpp
    ${canvas}/Base/LoadFailPanel.cpp
    ${canvas}/Main/MainBottombarView.cpp
    ${canvas}/Main/MainTabbarView.cpp
    ${canvas}/Main/MainTabView.cpp
    ${canvas}/Main/MainTabAnimation.cpp
    ${app}/Common/ui/CustomAroundShadowEffect.cpp
    ${canvas}/Main/MainToolbarView.cpp
    ${canvas}/Main/MainToolbarButton.cpp
    ${canvas}/Main/BoxView.cpp
    ${canvas}/Main/PenBoxView.cpp
    ${canvas}/Main/TextBoxView.cpp
    ${canvas}/Main/ShapeBoxView.cpp
    ${canvas}/Main/GadgetBoxView.cpp
    ${canvas}/Main/ScreenshotBoxView.cpp
    ${canvas}/ChatView/PublicChatView.cpp
    ${canvas}/HandupView/HandupView.cpp
    ${canvas}/HandupView/HandupItem.cpp
    ${canvas}/HandupView/HandupItemAnimations.cpp
    ${canvas}/HandupView/HandupItemAnimationsSequence.cpp
    ${canvas}/MM/MMVideoPlayerQtAVView.cpp
    ${canvas}/MM/MMAVPlayer.cpp
    ${canvas}/MM/MMVideoOutput.cpp
    ${canvas}/MM/Toolbar/MMMaskLayer.cpp
    ${canvas}/MM/Toolbar/MMToolbarSlider.cpp
    ${canvas}/MM/Toolbar/MMToolbarView.cpp
    ${canvas}/MM/Toolbar/PMMSpeedWidget.cpp
    ${canvas}/MM/Toolbar/PUISpeedButton.cpp
    ${canvas}/PDF/PDFView.cpp
    ${app}/ClassroomWindow/Canvas/Gadgets/GadgetsManager.h
    ${app}/Common/ui/MovableFramelessDlg.cpp
    ${app}/Common/ui/MacFramelessDlg.cpp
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
target_link_libraries(canvas_fuzz_core PUBLIC board_fuzz_core canvas_fuzz_lynpdf Qt5::WebEngineWidgets Qt5::Network
                      Qt5::Qml Qt5::Quick Qt5::QuickWidgets Qt5::Multimedia)

board_fuzzer_with(canvas_fuzzer ${canvas_fuzz_dir}/CanvasFuzzer.cpp canvas_fuzz_core)
target_link_libraries(canvas_fuzzer PRIVATE canvas_fuzz_lynpdf)

# The PDF and media courseware views under outside states, and outside bytes as the PDF file.
board_fuzzer_with(courseware_fuzzer ${canvas_fuzz_dir}/CoursewareFuzzer.cpp canvas_fuzz_core)
target_link_libraries(courseware_fuzzer PRIVATE canvas_fuzz_lynpdf)
