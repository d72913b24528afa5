/*
 * Settles the sending choice without a dialog for the agent and writes every message as an event
 * on the output. chooseSending either confirms the choice or refuses it with one reason. Errors
 * also enter the output's error list, which the refresh side joins into its refusal text.
 * refreshData only calls the callback given at construction, if there is one.
 */
#include "AgentSending.h"

#include "AgentOutput.h"
#include "platform/Log.h"
#include "server/Session.h"
#include "submission/SendingChoice.h"

#include <QJsonObject>

AgentSending::AgentSending(Session &session, AgentOutput &output, QString office, std::function<void()> refresh)
    : m_session(session), m_output(output), m_office(std::move(office)), m_refresh(std::move(refresh))
{
}

void AgentSending::refuse(const QString &reason)
{
    m_output.error(reason);
    m_output.event(QStringLiteral("message"), {{QStringLiteral("text"), reason}});
}

bool AgentSending::chooseSending(SendingChoice &choice)
{
    QStringList codes;
    for (const CustomsOffice &office : choice.offices())
        codes << office.ptoCode;
    // An empty office leaves the choice's own preselection in place; a given code must be one of
    // the offered offices, matched exactly.
    if (!m_office.isEmpty()) {
        const int index = int(codes.indexOf(m_office));
        if (index < 0) {
            refuse(QStringLiteral("ПТО %1 не принимает документы этого типа; доступны: %2")
                       .arg(m_office, codes.join(QStringLiteral(", "))));
            return false;
        }
        // The office is selected only when it differs from the current selection, so an office
        // that is already selected is not selected again.
        if (choice.selectedOffice() != index)
            choice.selectOffice(index);
    }
    if (choice.canSend()) {
        // The choice's own delete-after-send setting is passed through unchanged.
        choice.confirm(choice.deleteAfterSend());
        return true;
    }
    // The reasons are checked in order: a stop, then no office, then a missing declaration, and
    // otherwise the carrier details, so only the first one that applies is reported.
    if (choice.isStop())
        refuse(QStringLiteral("Документ не может быть отправлен (см. сообщение выше)."));
    else if (choice.selectedOffice() < 0)
        refuse(QStringLiteral("ПТО не выбран: укажите его с --office (доступны: %1).").arg(codes.join(QStringLiteral(", "))));
    else if (choice.needsDeclaration() && choice.declarationText().isEmpty())
        refuse(QStringLiteral("Документу нужна декларация на товары (для ЭДТС/ЭВТП); её выбирают в окне Vorlent."));
    else
        refuse(QStringLiteral("Сертификату обеспечения нужны дополнительные сведения о перевозчике; их вводят в окне Vorlent."));
    return false;
}

void AgentSending::displayMessage(const QString &msg, UserPrompts::Icon, bool withLog)
{
    // An empty message writes no event, but it is still logged when withLog is set.
    if (!msg.isEmpty())
        m_output.event(QStringLiteral("message"), {{QStringLiteral("text"), msg}});
    if (withLog)
        writeLog(msg);
}

void AgentSending::displayErrorMessage(const QString &msg)
{
    if (msg.isEmpty())
        return;
    m_output.error(msg);
    m_output.event(QStringLiteral("message"), {{QStringLiteral("text"), msg}});
}

void AgentSending::refreshData(bool)
{
    if (m_refresh)
        m_refresh();
}

void AgentSending::showSimpleMessage(int msgCode)
{
    // The template's text is counted as an error, and the event carries the template code beside
    // its caption and text.
    const MessageTemplate t = m_session.templates.getTemplate(msgCode);
    m_output.error(t.msgText);
    m_output.event(QStringLiteral("message"), {{QStringLiteral("template"), msgCode},
                                               {QStringLiteral("caption"), t.headerText},
                                               {QStringLiteral("text"), t.msgText}});
}
