// vorlent-agent: the client's automatic work without a display (see Agent.h).
#include "agent/Agent.h"
#include "platform/HelpAndVersion.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    if (answerHelpOrVersion(argc, argv, "vorlent-agent", AgentOptions::usage()))
        return 0;
    QCoreApplication app(argc, argv);
    // The same name as the window's, so that both find the same user folders.
    app.setApplicationName(QStringLiteral("Vorlent"));
    AgentOutput output;
    QString error;
    const AgentOptions options = AgentOptions::parse(app.arguments().mid(1), clientSettingsPath(), &error);
    if (!error.isEmpty()) {
        output.error(QStringLiteral("vorlent-agent: ") + error + QLatin1Char('\n') + AgentOptions::usage().trimmed());
        return Agent::UsageError;
    }
    Log::setPath(defaultLogPath());
    QTextStream credentials(stdin);
    Agent agent(options, output, credentials);
    return agent.exec();
}
