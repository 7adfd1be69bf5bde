#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "public/PSingleton.h"

// The strict twin of Lyn::Locale: a key, one tab, and a quoted text. Kept for tables written in that
// form; Lyn::Locale is the program's table.
class PLocale : public QObject, public PSingleton<PLocale> {
    Q_OBJECT
public:
    void uninitialize() override {}

    int Init(const QString& path);
    void LoadLocaleFile(const QString& path, QHash<QString, QString>& table);
    QString GetStringFromID(const QString& key) const;
    bool CheckLineValidity(const QString& line, QString& key, QString& text) const;

private:
    friend class PSingleton<PLocale>;
    PLocale() = default;
    QHash<QString, QString> m_table;
};
