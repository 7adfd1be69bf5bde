#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

namespace {

constexpr QSize kInputSize(257, 46);
constexpr int kToastMs = 3000;
constexpr int kFirstEmotion = 1;
constexpr int kLastEmotion = 48;
const QChar kObjectReplacement(0xFFFC);

QString emotionPath(int n) { return QStringLiteral(":/Emotion/%1.png").arg(n); }

// The emotion number an image name stands for, or 0 when it is no emotion of the resources.
int emotionNumber(const QString& imageName) {
    if (!imageName.startsWith(ChatInputView::kEmotionScheme)) return 0;
    bool ok = false;
    const int n = imageName.mid(ChatInputView::kEmotionScheme.size()).toInt(&ok);
    return ok && n >= kFirstEmotion && n <= kLastEmotion ? n : 0;
}

// Walks the document's fragments in order: text (without picture marks) and emotion numbers; a new
// paragraph is announced before its first fragment, except the first.
template <typename OnText, typename OnEmotion, typename OnBlockEnd>
void walkDocument(const QTextDocument& document, OnText onText, OnEmotion onEmotion, OnBlockEnd onBlockEnd) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const int n = emotionNumber(format.toImageFormat().name());
                // One mark per picture in the fragment; pictures from elsewhere are dropped.
                if (n > 0) {
                    for (int i = 0; i < fragment.length(); ++i) onEmotion(n);
                }
                continue;
            }
            QString text = fragment.text();
            text.remove(kObjectReplacement);
            if (!text.isEmpty()) onText(text);
        }
        onBlockEnd();
    }
}

}  // namespace

const QString ChatInputView::kEmotionScheme = QStringLiteral("emotion://");

ChatInputView::ChatInputView(QWidget* parent) : QTextEdit(parent) {
    m_clock = [] { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); };
    setObjectName(QStringLiteral("ChatInputView"));
    setFixedSize(kInputSize);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setPlaceholderText(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_CHAT_TIP")));
    QFile css(QStringLiteral(":/Css/ChatInputScrollBar.css"));
    if (css.open(QIODevice::ReadOnly)) verticalScrollBar()->setStyleSheet(QString::fromUtf8(css.readAll()));

    m_prohibitLabel = new QLabel(this);
    m_prohibitLabel->setObjectName(QStringLiteral("ProhibitLabel"));
    m_prohibitLabel->setFixedSize(kInputSize);
    m_prohibitLabel->setAlignment(Qt::AlignCenter);
    m_prohibitLabel->setText(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_CHAT_FORBIDDEN")));
    m_prohibitLabel->hide();

    connect(document(), &QTextDocument::contentsChanged, this, &ChatInputView::onTextChanged);

    m_filter = new SensityWordUtility(this);
    m_filter->DownloadSensityWordFile();
}

ChatInputView::~ChatInputView() {
    m_filter->stop();
    m_filter->wait();
}

void ChatInputView::setIdentity(bool teacher) { m_identity = teacher; }

void ChatInputView::setProhibit(bool prohibit) {
    clear();
    setEnabled(!prohibit);
    setPlaceholderText(prohibit ? QString()
                                : Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_CHAT_TIP")));
    m_prohibitLabel->setVisible(prohibit);
}

void ChatInputView::insertEmotion(int n) {
    const QImage image(emotionPath(n));
    if (!image.isNull() && n >= kFirstEmotion && n <= kLastEmotion) {
        const QString name = kEmotionScheme + QString::number(n);
        document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        textCursor().insertImage(format);
    }
    ensureCursorVisible();
}

QString ChatInputView::buildChatMessage(const QString& html) const {
    QTextDocument document;
    document.setHtml(html);
    return chatText(document);
}

QString ChatInputView::chatText(const QTextDocument& document) const {
    QString text;
    walkDocument(
        document, [&text](const QString& part) { text += part; },
        [&text](int n) { text += QStringLiteral("[:%1:]").arg(n); }, [&text] { text += QLatin1Char('\n'); });
    // A line separator (a pasted <br>) is not a paragraph: it adds nothing, as the paragraphs' own marks.
    text.remove(QChar(QChar::LineSeparator));
    return m_identity ? text.trimmed() : text.simplified();
}

bool ChatInputView::pasteHtmlMessage(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    bool pasted = false;
    walkDocument(
        document,
        [this, &pasted](const QString& part) {
            QString text = part;
            text.remove(QChar(QChar::LineSeparator));
            if (text.isEmpty()) return;
            textCursor().insertText(text);
            pasted = true;
        },
        [this, &pasted](int n) {
            insertEmotion(n);
            pasted = true;
        },
        [] {});
    return pasted;
}

void ChatInputView::onTextChanged() {
    // Each deletion changes the document again; the guard keeps that from nesting one call per character.
    if (m_limiting) return;
    m_limiting = true;
    // The box's own document gives the same text as its HTML would, without a round trip per character.
    while (chatText(*document()).toUtf8().size() > maxBytes()) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        if (cursor.atStart()) cursor.movePosition(QTextCursor::End);
        if (cursor.atStart()) break;
        cursor.deletePreviousChar();
        setTextCursor(cursor);
    }
    m_limiting = false;
}

void ChatInputView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!control) {
            send();
        } else if (m_identity) {
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            setTextCursor(cursor);
        }
        return;
    }
    if ((key == Qt::Key_V && control) || event->matches(QKeySequence::Paste)) {
        if (m_identity) paste(QApplication::clipboard() ? QApplication::clipboard()->mimeData() : nullptr);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool ChatInputView::canInsertFromMimeData(const QMimeData* source) const {
    return m_identity && QTextEdit::canInsertFromMimeData(source);
}

void ChatInputView::insertFromMimeData(const QMimeData* source) {
    // Every other way in (the middle button's selection, a drop) follows the keys' rule.
    if (m_identity) paste(source);
}

void ChatInputView::paste(const QMimeData* source) {
    if (!source) return;
    if (source->hasHtml() && pasteHtmlMessage(source->html())) {
        ensureCursorVisible();
        return;
    }
    if (source->hasText() && !source->text().isEmpty()) insertPlainText(source->text());
    ensureCursorVisible();
}

void ChatInputView::send() {
    const QString plain = toPlainText();
    if (plain.isEmpty()) return;
    const uint32_t now = m_clock();
    const uint32_t gap = m_identity ? kTeacherSendGapSeconds : kStudentSendGapSeconds;
    if (static_cast<uint32_t>(now - m_lastSendTime) < gap) {
        emit inputFast();
        return;
    }
    if (!m_filter->ContainSensityWord(plain).isEmpty()) {
        ToastWidget::Display(this, Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_CHAT_HAS_SENSITY_WORD")),
                             kToastMs);
        return;
    }
    const QString html = toHtml();
    clear();
    const QString message = buildChatMessage(html);
    if (!message.isEmpty()) emit inputSent(message);
    m_lastSendTime = now;
}

}  // namespace Lyn
