/*
 * Declares a button made of two labels, whose widgets are created in one step by the private Form.
 * Callers use the setters, or take the labels themselves for finer changes.
 */
#pragma once

#include <memory>

#include "Common/ui/PUClickeWidget.h"

class QFont;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A clickable icon above a text, always painted by the style sheet.
class PUIconButton : public PUClickeWidget {
    Q_OBJECT
public:
    explicit PUIconButton(QWidget* parent = nullptr);
    ~PUIconButton() override;

    void setIcon(const QString& path);
    void setText(const QString& text);
    void setTextFont(const QFont& font);
    void setIconSize(const QSize& size);

    // Both labels belong to the button as child widgets; callers must not delete them.
    QLabel* iconLabel() const;
    QLabel* textLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Form {
        void setupUi(QWidget* form);
        QVBoxLayout* verticalLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QLabel* label_icon = nullptr;
        QLabel* label_text = nullptr;
    };
    // Owns only the struct of pointers; the layouts and labels in it are deleted by Qt along with
    // the button.
    std::unique_ptr<Form> m_form;
};
