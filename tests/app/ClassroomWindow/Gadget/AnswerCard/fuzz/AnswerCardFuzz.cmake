# Included by the board fuzz project (tests/app/ClassroomWindow/Board/fuzz): the answer-card fuzzer links
# the board objects' logging, locale, room and command codec that project compiles once, adds the answer
# cards with the window bases they stand on, and answers the class-tool service from
# AnswerCardFuzzStubs.cpp.
find_package(Qt5 5.15 REQUIRED COMPONENTS Charts Network)
set(answercard_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(answercard ${app}/ClassroomWindow/Gadget/AnswerCard)
board_fuzzer(answer_card_fuzzer ${answercard_fuzz_dir}/AnswerCardFuzzer.cpp)
target_sources(answer_card_fuzzer PRIVATE
    ${answercard_fuzz_dir}/AnswerCardFuzzStubs.cpp
    ${answercard}/AnswerAnimationStacked.cpp
    ${answercard}/AnswerCard.cpp
    ${answercard}/AnswerCardAdmin.cpp
    ${answercard}/AnswerCardBaseWidget.cpp
    ${answercard}/AnswerCardStudent.cpp
    ${answercard}/AnswerCardTeacher.cpp
    ${answercard}/AnswerChoiceWidget.cpp
    ${answercard}/AnswerNavChoiceWidget.cpp
    ${answercard}/AnswerNavWidget.cpp
    ${answercard}/AnswerOptionBtn.cpp
    ${answercard}/AnswerOptionChoiceWidget.cpp
    ${answercard}/AnswerOptionSettingWidget.cpp
    ${answercard}/AnswerOptionWidget.cpp
    ${answercard}/AnswerResultWidget.cpp
    ${answercard}/AnswerSettingWidget.cpp
    ${answercard}/AnswerStatisticsChartView.cpp
    ${answercard}/AnswerStatisticsContentWidget.cpp
    ${answercard}/AnswerStatisticsSummary.cpp
    ${answercard}/AnswerStatisticsTableModel.cpp
    ${answercard}/AnswerStatisticsTableView.cpp
    ${answercard}/AnswerStatisticsWidget.cpp
    ${answercard}/AnswerSyncHelper.cpp
    ${answercard}/Common/AnswerHttpProxy.cpp
    ${app}/Http/Gadget/AnswerCardGadgetStatus.cpp
    ${app}/Http/Gadget/UserAnswer.cpp
    ${app}/Http/Gadget/GadgetHttpHelper.h
    ${app}/Http/Gadget/GadgetHttpHelperReaders.cpp
    ${app}/Http/Gadget/GadgetsInitialState.cpp
    ${app}/Http/Global/HttpHelperBase.h
    ${app}/Http/Global/GlobalNetworkManager.h
    ${app}/MainWindow/Schedule/RoundCornerMark.cpp
    ${app}/Common/ui/CommonTitleBar.cpp
    ${app}/Common/ui/FlowLayout.cpp
    ${app}/Common/ui/MovableFramelessDlg.cpp
    ${app}/Common/ui/MacFramelessDlg.cpp
    ${app}/Common/ui/ShadowDlg.cpp
    ${app}/Common/ui/ShadowView.cpp
    ${app}/Common/ui/ScaleHelper.cpp
    ${app}/Common/ui/ScalableWidget.cpp
    ${app}/Common/ui/ClickableLabel.cpp
    ${app}/Common/Camera/MoveableWidget.cpp
    ${app}/Common/ui/ToastWidget.cpp
    ${app}/resources/answercard.qrc)
target_link_libraries(answer_card_fuzzer PRIVATE Qt5::Charts Qt5::Network)
