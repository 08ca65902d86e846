#pragma once
// Creates the run-long objects of the analytics services: "LogManagers" (the
// log-server facade and the analytics sink) and "DeepLink" (the link receiver), both
// kept across scene loads, and links the social SDK to the global game state. The
// loading scene builds them before the save driver and the global game state.
namespace fen {

class LogServerManager;
class AppLogManager;
class DeepLink;

struct ServiceManagers {
    LogServerManager* logServer = nullptr;
    AppLogManager* appLog = nullptr;
    DeepLink* deepLink = nullptr;
};

// Idempotent: a second call finds the existing managers.
ServiceManagers CreateServiceManagers();

}  // namespace fen
