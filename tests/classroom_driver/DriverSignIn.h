#pragma once
// The program's password sign-in for a driver: "signin <phone> <password>" answered
// "OK signin <code> <uid>" or "OK signin neterror <code>".
#include <QStringList>

class QObject;

namespace ClassroomDriver {

// The helper lives under context until the answer came.
void signIn(const QStringList& args, QObject* context);

}  // namespace ClassroomDriver
