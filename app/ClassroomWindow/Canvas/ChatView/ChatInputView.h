#pragma once

#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <functional>

class QLabel;
class QMimeData;
class QTextDocument;

namespace Lyn {

class SensityWordUtility;

// The chat panel's text box. Return sends: the send rate and the sensitive-word list are checked, the
// document (text and emotion pictures) becomes one chat text, and inputSent hands it to the panel.
// Teachers may write longer texts with line breaks and paste; students may not.
class ChatInputView : public QTextEdit {
    Q_OBJECT
public:
    // Whole seconds since 1970 (UTC); tests put their own clock in.
    using Clock = std::function<uint32_t()>;

    // Longest chat text the box keeps, in UTF-8 bytes.
    static constexpr int kTeacherMaxBytes = 150;
    static constexpr int kStudentMaxBytes = 60;
    // Shortest gap between two sends, in whole seconds.
    static constexpr uint32_t kTeacherSendGapSeconds = 1;
    static constexpr uint32_t kStudentSendGapSeconds = 5;
    // Name prefix of an emotion picture in the document.
    static const QString kEmotionScheme;

    explicit ChatInputView(QWidget* parent = nullptr);
    ~ChatInputView() override;

    void setIdentity(bool teacher);
    bool identity() const { return m_identity; }
    // Muted: disabled, emptied, "您已被禁言" over the box.
    void setProhibit(bool prohibit);
    // Inserts emotion n (a picture of the resources) at the cursor.
    void insertEmotion(int n);

    // The chat text of a document given as HTML: paragraphs end in "\n", emotion pictures become
    // "[:n:]", other pictures nothing; then teacher mode trims the ends and student mode collapses every
    // run of white space.
    QString buildChatMessage(const QString& html) const;
    // Pastes the text and emotions of clipboard HTML at the cursor (no other picture, no markup); false
    // when it gave nothing to paste.
    bool pasteHtmlMessage(const QString& html);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    SensityWordUtility* sensityWordUtility() const { return m_filter; }
    QLabel* prohibitLabel() const { return m_prohibitLabel; }

signals:
    void inputFast();
    void inputSent(QString message);

public slots:
    void onTextChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void send();
    QString chatText(const QTextDocument& document) const;
    void paste(const QMimeData* source);
    int maxBytes() const { return m_identity ? kTeacherMaxBytes : kStudentMaxBytes; }

    bool m_identity = false;
    uint32_t m_lastSendTime = 0;
    bool m_limiting = false;
    QLabel* m_prohibitLabel = nullptr;
    SensityWordUtility* m_filter = nullptr;
    Clock m_clock;
};

}  // namespace Lyn
