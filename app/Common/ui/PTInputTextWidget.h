#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// A small text-entry window with a "Go" button that hands the entered text on.
class PTInputTextWidget : public QWidget {
    Q_OBJECT
public:
    explicit PTInputTextWidget(QWidget* parent = nullptr);

    QTextEdit* textEdit() const { return m_textEdit; }
    QPushButton* runButton() const { return m_btnRun; }

signals:
    void sigRunTextChanged(const QString& text);

public slots:
    void on_btnRun_clicked();

private:
    QTextEdit* m_textEdit = nullptr;
    QPushButton* m_btnRun = nullptr;
};
