#pragma once
#include "gui/main/DisplayMessage.h"
#include "platform/UserPrompts.h"
#include "settings/AppSettings.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class Session;
class CertificateManagerWindow;

// The tab "Настройки": the password change, the default customs offices, the certificate
// actions and the colours of the list rows. The decisions come from SettingsTabRules and
// CertificateInstallation; the server calls go through the session.
class SettingsTab : public QWidget
{
    Q_OBJECT
public:
    // display: the main window's message box, quiet in automatic mode (the tab's messages do not
    // go to the log); prompts: the errors of the tab's buttons and the certificate manager's boxes.
    SettingsTab(Session &session, UserPrompts &prompts, DisplayMessage display, QWidget *parent = nullptr);

    // The row styles as read from the settings file.
    void setRowStyles(const RowStyle &even, const RowStyle &odd);
    const RowStyle &evenStyle() const { return m_even; }
    const RowStyle &oddStyle() const { return m_odd; }

signals:
    // A colour was chosen: both grids show it from now on.
    void rowStylesChanged(const RowStyle &even, const RowStyle &odd);
    // "Сохранить" of the colours: the row styles are to be written at close.
    void rowStylesToBeSaved();

protected:
    // The tab is shown: the offices of the session, empty password fields, the samples painted.
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPasswordGroup();
    QWidget *buildOfficesGroup();
    QWidget *buildCertificatesGroup();
    QWidget *buildColoursGroup();

    void updateChangePassButton();
    void changePassword();
    void changeOffices();
    void savePersonalCertificate();
    void installCertificates();
    void showCertificateManager();
    void openCertificateManual();
    // Opens the colour dialog on one colour of a style; the chosen colour replaces it.
    void pickColour(WinColor &colour, bool isText);
    void paintSamples();
    // A message box through the window (its AutoMode rules), never to the log.
    void tell(const QString &text, UserPrompts::Icon icon);

    Session &m_session;
    UserPrompts &m_prompts;
    DisplayMessage m_display;
    RowStyle m_even = defaultEvenRowStyle;
    RowStyle m_odd = defaultOddRowStyle;
    QPointer<CertificateManagerWindow> m_certificateManager;

    QLineEdit *m_oldPassEdit;
    QLineEdit *m_newPassEdit;
    QLineEdit *m_confirmPassEdit;
    QPushButton *m_changePassButton;
    QLineEdit *m_ptoDefEdit;
    QLineEdit *m_ptoDefEkEdit;
    QPushButton *m_changePtoDefButton;
    QPushButton *m_getCertificateButton;
    QPushButton *m_certificateManagerButton;
    QPushButton *m_installCertificatesButton;
    QPushButton *m_certificateManualButton;
    QLineEdit *m_evenSample;
    QLineEdit *m_oddSample;
    QPushButton *m_evenBackgroundButton;
    QPushButton *m_evenTextButton;
    QPushButton *m_oddBackgroundButton;
    QPushButton *m_oddTextButton;
    QPushButton *m_saveColorsButton;
};
