#pragma once

#include <QComboBox>
#include <memory>

class PProxyStyle;

// A combo box whose list opens as a plain list directly below it, a little wider, without a shadow.
class PComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PComboBox(QWidget* parent = nullptr);
    ~PComboBox() override;

private:
    std::unique_ptr<PProxyStyle> m_style;
};
