#pragma once
#include <QStringView>

// Where a fresh installation finds the transport server, and the client account the server issues.
namespace DefaultServer {
inline constexpr QStringView host = u"127.0.0.1";
inline constexpr int port = 3306;
inline constexpr QStringView database = u"zotra";
inline constexpr QStringView account = u"zotra_client";
inline constexpr QStringView accountPassword = u"%mT7kw";
} // namespace DefaultServer
