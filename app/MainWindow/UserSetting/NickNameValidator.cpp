/*
 * Checks a name in two steps, first the allowed characters by pattern and then the total weight.
 */
#include "MainWindow/UserSetting/NickNameValidator.h"

#include <QRegularExpression>

namespace Lyn {

namespace {

const QRegularExpression& nickPattern() {
    static const QRegularExpression pattern(QStringLiteral("^(?:[\\x{4E00}-\\x{9FA5}]|[a-zA-Z])*$"));
    return pattern;
}

bool isLetterUnit(QChar unit) {
    const ushort code = unit.unicode();
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return true;
    // ASCII digits, signs and spaces end here and weigh 2; beyond ASCII the Unicode category
    // decides.
    if (code <= 0x7F) return false;
    const QChar::Category category = unit.category();
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase;
}

}  // namespace

int NickNameValidator::weightOf(const QString& name) {
    int weight = 0;
    // Three ideographs and six letters weigh 3 * 2 + 6 = 12 and just pass; one more letter makes
    // 13.
    for (const QChar unit : name) weight += isLetterUnit(unit) ? 1 : 2;
    return weight;
}

QValidator::State NickNameValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Acceptable;
    if (!nickPattern().match(input).hasMatch()) return Invalid;
    return weightOf(input) <= kMaxWeight ? Acceptable : Invalid;
}

bool NickNameValidator::validateName(const QString& name, bool checkEmpty) {
    // With checkEmpty set, an empty name goes on to validate, which accepts it.
    if (name.isEmpty() && !checkEmpty) return false;
    NickNameValidator validator;
    QString text = name;
    int pos = 0;
    return validator.validate(text, pos) == Acceptable;
}

}  // namespace Lyn
