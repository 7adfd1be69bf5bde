#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "Common/SyncTypeConvert/BaseCmd.h"

// The sync-command JSON: the format every classroom client reads from control messages, chat messages
// and room key-value entries (members who join later read the entries again, so every key, JSON type
// and default is part of the interface). One UTF-8 object {"data":{...},"to_uid":n,"type":n,"ver":n},
// compact, keys in ascending order. All three functions keep no state: any thread may call them.
namespace Lyn {

// The command as JSON. It must not be null and must be of the class its type (and sub-kind) numbers
// name; a ChatEvent's text must be terminated within its buffer. Neither keeps nor changes the command.
QByteArray ConvertSyncCmdToJson(const Lyn::BaseCmd* cmd);

// The command the bytes hold, owned by the caller; empty for bytes that are not a JSON object, a root
// without "type", a type number without a command, or an unknown sub-kind of type 5. A missing or
// mistyped key never fails: its field takes the key's default. Logs nothing.
std::shared_ptr<Lyn::BaseCmd> ConvertJsonToSyncCmd(QByteArray bytes);

// Moves every occurrence of a legacy service domain (the "config" setting LEGACY_DOMAINS, two domains of
// ours by default) to the current service domain, in place; logs the change. The reader applies it to
// the URLs of scores, courseware records and board media objects.
void replaceUrl(QString& url);

}  // namespace Lyn
