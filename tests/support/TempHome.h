#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace SkyvaneTest {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object and
// puts the old values back afterwards, so no test sees another test's files or the real home.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    // The application-data root the program uses under this home.
    QString appDataPath() const;
    // The current environment with HOME and the XDG folders pointing here, for child processes.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// GoogleTest fixture that gives every test its own TempHome.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome home;
};

// Writes a file (creating its folder); returns false when it cannot.
bool writeFile(const QString& path, const QByteArray& content);
// Writes a settings file behind QSettings' back. Qt keeps a parsed copy of every settings file the process
// read or wrote, known by its size and modification time to the millisecond, so a file of the same size
// written in the same millisecond would be read as that copy; this one gets a modification time of its own.
bool writeSettingsFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

}  // namespace SkyvaneTest
