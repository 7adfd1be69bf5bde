#pragma once

namespace ReliableSdk {

// The top-level domains a push server's host name may end in: the ICANN top-level domains in lower
// case, internationalised ones in their "xn--" form, each between two "|" ("|aaa|aarp|...|zw|").
// Generated data (TopLevelDomains.cpp, tools/publicsuffix/make_tld_list.py).
extern const char* const kTopLevelDomains;

}  // namespace ReliableSdk
