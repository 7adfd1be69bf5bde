#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The filter item that tables, their filtering proxy and the filter check-list popup exchange.
namespace RuvFilter {

enum ItemType : int {
    ItemNormal = 0,  // a row that carries one value
    ItemAll = 1,     // the all-values row
};

struct Data {
    QVariant value;  // handed back unchanged
    QString text;
    bool checked = false;
};

// Registers "RuvFilter::Data" and "QList<RuvFilter::Data>" (with the list's iterable converter).
// Registering again is harmless.
void registerMetaTypes();

}  // namespace RuvFilter

Q_DECLARE_METATYPE(RuvFilter::Data)
