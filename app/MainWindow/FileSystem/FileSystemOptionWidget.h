#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Lyn {

class CustomEditBox;

// The cloud page's bar: upload, new folder, delete, search, refresh and the upload list. No signals of
// its own: the page connects to its buttons and sets what is enabled.
class FileSystemOptionWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 102;
    static constexpr int kInClassHeight = 50;
    static constexpr int kSearchDelayMs = 300;

    explicit FileSystemOptionWidget(QWidget* parent = nullptr);

    void setInoperable();
    void setOperable();
    void setCreateBtnEnabled(bool enabled);
    void setDeleteBtnEnabledHidden(bool enabled);
    void clearFilterEdit();
    void setTitle();
    void setInClass(int extraSpacing);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPushButton* uploadButton() const { return m_uploadBtn; }
    QPushButton* createButton() const { return m_createBtn; }
    QPushButton* deleteButton() const { return m_deleteBtn; }
    QPushButton* refreshButton() const { return m_refreshBtn; }
    QPushButton* uploadListButton() const { return m_uploadListBtn; }
    CustomEditBox* searchBox() const { return m_searchBox; }
    QHBoxLayout* buttonRow() const { return m_buttonRow; }

private:
    QPushButton* makeButton(const QString& icon, const QString& text, const char* objectName);

    QPushButton* m_uploadBtn = nullptr;
    QPushButton* m_createBtn = nullptr;
    QPushButton* m_deleteBtn = nullptr;
    CustomEditBox* m_searchBox = nullptr;
    QPushButton* m_refreshBtn = nullptr;
    QPushButton* m_uploadListBtn = nullptr;
    QHBoxLayout* m_searchRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace Lyn
