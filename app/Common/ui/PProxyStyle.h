#pragma once

#include <QProxyStyle>

// A proxy over the application's style; the combo-box type shows a plain list right below the box.
class PProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    enum TYPE : int {
        ComboBox = 0,
    };

    static PProxyStyle* create(TYPE type);
    explicit PProxyStyle(TYPE type);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;

private:
    TYPE m_type;
};
