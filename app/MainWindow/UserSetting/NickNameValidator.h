#pragma once

#include <QValidator>

namespace Lyn {

// The one rule a nick name must pass: only the common Chinese ideographs (U+4E00-U+9FA5) and the ASCII
// letters, weighing 1 a letter and 2 any other UTF-16 unit, at most 12 in all (twelve letters, six
// ideographs, or a mix). Never Intermediate, so on a line edit it refuses every edit that breaks it.
class NickNameValidator : public QValidator {
    Q_OBJECT

public:
    static constexpr int kMaxWeight = 12;

    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    // True when name passes; an empty name fails unless checkEmpty asks to run it through the rule.
    static bool validateName(const QString& name, bool checkEmpty);
    static int weightOf(const QString& name);
};

}  // namespace Lyn
