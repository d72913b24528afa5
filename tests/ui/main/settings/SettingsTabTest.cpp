/*
 * Drives the settings tab of a logged-in main window: password-change rules and their effect on
 * the session and the server, the default office fields, grid colours and when they are written,
 * the version pane's update link, and the certificate actions. SettingsTabTest keeps an admin
 * connection to the run's server and, for the length of each test, points VORLENT_CERTIFICATES at
 * a folder in the fixture's temporary directory. Most tests create a fresh customer named after
 * the test. whenModal answers a dialog of a given type once that dialog is the active modal.
 * Written settings are checked by closing the window and reading its INI file back.
 */
#include "LoggedInMainWindow.h"
#include "certificates/Certificate.h"
#include "certificates/CertificateInstallation.h"
#include "certificates/CertificateStore.h"
#include "gui/certificates/CertificateManagerWindow.h"
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "server/Session.h"
#include "settings/RememberedPassword.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Answers the next modal dialog of the given kind once it is up.
template <class Dialog>
void whenModal(std::function<void(Dialog *)> answer)
{
    // Re-queues itself with a zero timer until the active modal is of the wanted type. That lets
    // the answer be armed before the click that opens the dialog.
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            answer(dialog);
        else
            whenModal<Dialog>(answer);
    });
}

// Takes the addresses the desktop would be asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Registered by name as a URL handler, so https addresses are appended here instead of being
    // opened by the desktop.
    void open(const QUrl &url) { urls.append(url); }
};

// A main window logged in as an account of its own, on its settings tab.
class SettingsTabTest : public LoggedInMainWindow
{
protected:
    void SetUp() override
    {
        LoggedInMainWindow::SetUp();
        ZotraTestServer::connectAdmin(admin);
        // The previous value is kept so TearDown can put it back for the tests that follow.
        previousStores = qgetenv("VORLENT_CERTIFICATES");
        qputenv("VORLENT_CERTIFICATES", dir.filePath(QStringLiteral("certificates")).toUtf8());
    }
    void TearDown() override
    {
        // The base teardown runs first, and only then is the environment variable restored.
        LoggedInMainWindow::TearDown();
        qputenv("VORLENT_CERTIFICATES", previousStores);
    }

    // A fresh account (password "secret1") with one current and one archived document, logged in.
    void loginAsNewAccount()
    {
        // The login is "set_" plus at most the first 40 characters of the test name, and the
        // customer is created with the shared password.
        login = QStringLiteral("set_") + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40);
        const int id = ZotraTestServer::createCustomer(admin, login, password, 2);
        ZotraTestServer::addDocument(admin, id, QStringLiteral("ЭДТ"), 1);
        // The trailing true adds the second document to the archive instead of the current list.
        ZotraTestServer::addDocument(admin, id, QStringLiteral("ЭДТ"), 1, true);
        LoggedInMainWindow::login(login, password);
        showSettings();
    }

    void showSettings()
    {
        // The window is shown so its widgets are laid out before widths or visibility are checked.
        form->show();
        child<QTabWidget>("tabs")->setCurrentWidget(child<QWidget>("settingsTab"));
    }

    void type(const char *field, const QString &text)
    {
        auto *edit = child<QLineEdit>(field);
        edit->clear();
        // keyClicks types key by key, so the change button's enabled state is updated after each
        // character as the user would see it.
        QTest::keyClicks(edit, text);
    }
    void typePasswords(const QString &old, const QString &newPass, const QString &confirmation)
    {
        type("oldPassEdit", old);
        type("newPassEdit", newPass);
        type("confirmPassEdit", confirmation);
    }
    QPushButton *changePass() const { return child<QPushButton>("changePassButton"); }

    // Closes the window (the settings are written) and reads the settings file back.
    IniFile closeAndReadSettings()
    {
        // Destroying the window is what writes the settings file, which is then read from the
        // fixture's directory.
        form->close();
        form.reset();
        return IniFile(dir.filePath(QStringLiteral("vorlent.INI")));
    }

    QColor background(const char *panel, int row) const
    {
        const DocumentListModel *model = child<DocumentListPanel>(panel)->model();
        // Background of the first column of a row, as the panel's model gives it.
        return model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>();
    }

    void pickColour(const char *button, const QColor &colour)
    {
        // Armed before the click, because the click does not return until the colour dialog is
        // closed.
        whenModal<QColorDialog>([colour](QColorDialog *d) {
            d->setCurrentColor(colour);
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }

    ZotraConnection admin;
    QString login;
    const QString password = QStringLiteral("secret1");
    QByteArray previousStores;
};

TEST_F(SettingsTabTest, ChangePasswordNeedsTheCurrentPasswordAndSixCharactersTwice)
{
    loginAsNewAccount();
    EXPECT_FALSE(changePass()->isEnabled());
    EXPECT_EQ(child<QLineEdit>("oldPassEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>("newPassEdit")->maxLength(), 32);

    // Five characters are too few. Six characters, typed twice and matching, with the right
    // current password, enable the button.
    typePasswords(password, QStringLiteral("abcde"), QStringLiteral("abcde"));
    EXPECT_FALSE(changePass()->isEnabled()) << "five characters";
    typePasswords(password, QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    EXPECT_TRUE(changePass()->isEnabled()) << "six characters";
    // A single differing character in the confirmation disables the button again.
    type("confirmPassEdit", QStringLiteral("abcdeF"));
    EXPECT_FALSE(changePass()->isEnabled()) << "the confirmation differs";
    typePasswords(QStringLiteral("secret2"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    EXPECT_FALSE(changePass()->isEnabled()) << "a wrong current password";
}

TEST_F(SettingsTabTest, AChangedPasswordIsUsedFromThenOnAndRememberedAtClose)
{
    loginAsNewAccount();
    const QString newPassword = QStringLiteral("n3w-secret");
    typePasswords(password, newPassword, newPassword);
    QTest::mouseClick(changePass(), Qt::LeftButton);
    ASSERT_EQ(prompts.texts(), QStringList {QStringLiteral("Пароль успешно изменен.")});
    EXPECT_EQ(prompts.boxes.first().icon, UserPrompts::Icon::Information);
    // After a successful change the password fields are emptied and the session holds the new
    // password.
    EXPECT_TRUE(child<QLineEdit>("oldPassEdit")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("confirmPassEdit")->text().isEmpty());
    EXPECT_EQ(form->session().user.uPass, newPassword);

    // The next change starts from the new password.
    typePasswords(password, QStringLiteral("third-one"), QStringLiteral("third-one"));
    EXPECT_FALSE(changePass()->isEnabled());
    typePasswords(newPassword, QStringLiteral("third-one"), QStringLiteral("third-one"));
    EXPECT_TRUE(changePass()->isEnabled());

    // The session goes on with the new password: a refresh reads the list.
    form->refreshData(true);
    EXPECT_EQ(child<DocumentListPanel>("documentsPanel")->model()->rowCount(), 1);

    Session other;
    other.connection.settings = ZotraTestServer::clientSettings();
    ASSERT_TRUE(other.readSetup());
    // A separate session on the server shows that the old password is refused (0) and the new one
    // accepted (1).
    EXPECT_EQ(other.authorize(login, password, QStringLiteral("TEST")), 0);
    EXPECT_EQ(other.authorize(login, newPassword, QStringLiteral("TEST")), 1);

    // With uSaveSettings set, closing writes the password scrambled with the machine key, and it
    // unscrambles back to the new one.
    form->session().user.uSaveSettings = true;
    const IniFile ini = closeAndReadSettings();
    EXPECT_EQ(RememberedPassword::unscramble(ini.readString("Setup", "UserPass", ""), machineKey()), newPassword);
}

TEST_F(SettingsTabTest, APasswordChangeTheServerRefusesShowsNothingAndKeepsTheFields)
{
    loginAsNewAccount();
    typePasswords(password, QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    ASSERT_TRUE(changePass()->isEnabled());
    // The operator reset the password meanwhile: the server no longer takes the old one.
    admin.execute(QStringLiteral("update customer set cs_hash = sha2(concat(cs_salt, 'reset-by-operator'), 256) "
                                 "where cs_login = '")
                  + login + QStringLiteral("'"));
    QTest::mouseClick(changePass(), Qt::LeftButton);
    // The refused change shows no box, keeps the typed fields, and leaves the session's password
    // as it was.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(child<QLineEdit>("oldPassEdit")->text(), password);
    EXPECT_EQ(child<QLineEdit>("newPassEdit")->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(form->session().user.uPass, password);
}

// Encoded for the server, "新密码abc" and "口令字abc" would both become "???abc": different passwords
// the same weak one. Such a password is refused, naming the field, and the server is not asked.
TEST_F(SettingsTabTest, ANewPasswordTheServerCannotHoldIsRefusedBeforeAsking)
{
    loginAsNewAccount();
    const QString newPassword = QStringLiteral("新密码abc");
    child<QLineEdit>("oldPassEdit")->setText(password);
    child<QLineEdit>("newPassEdit")->setText(newPassword);
    child<QLineEdit>("confirmPassEdit")->setText(newPassword);
    ASSERT_TRUE(changePass()->isEnabled());
    QTest::mouseClick(changePass(), Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("Поле \"Новый пароль\""))) << prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("新密码"))) << prompts.boxes[0].text.toStdString();
    EXPECT_EQ(child<QLineEdit>("newPassEdit")->text(), newPassword);
    EXPECT_EQ(form->session().user.uPass, password);

    Session other;
    other.connection.settings = ZotraTestServer::clientSettings();
    ASSERT_TRUE(other.readSetup());
    EXPECT_EQ(other.authorize(login, password, QStringLiteral("TEST")), 1);
    EXPECT_EQ(other.authorize(login, QStringLiteral("???abc"), QStringLiteral("TEST")), 0);
}

// A field is as wide as its longest content, not as the window: 32 password characters, 5 digits.
TEST_F(SettingsTabTest, FieldsAreAsWideAsWhatTheyHold)
{
    loginAsNewAccount();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const char *name : {"oldPassEdit", "newPassEdit", "confirmPassEdit", "ptoDefEdit", "ptoDefEkEdit"}) {
        auto *edit = child<QLineEdit>(name);
        const bool password = edit->echoMode() == QLineEdit::Password;
        // Password fields are measured with the style's password character and the other fields
        // with the digit 0, each repeated maxLength times.
        const QChar shown = password ? QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit))
                                     : QLatin1Char('0');
        const int content = edit->fontMetrics().horizontalAdvance(QString(edit->maxLength(), shown));
        EXPECT_EQ(edit->maxLength(), password ? 32 : 5) << name;
        EXPECT_GE(edit->width(), content) << name;
        // The width must cover that content and exceed it by no more than three average characters
        // plus 20 pixels.
        EXPECT_LE(edit->width(), content + 3 * edit->fontMetrics().averageCharWidth() + 20) << name;
    }
}

TEST_F(SettingsTabTest, DefaultOfficesAreShownAndSaved)
{
    loginAsNewAccount();
    form->session().user.ptoDef = QStringLiteral("06611");
    // Leaving the settings tab and coming back shows the ptoDef value set on the session.
    showSettings();
    child<QTabWidget>("tabs")->setCurrentIndex(0);
    showSettings();
    EXPECT_EQ(child<QLineEdit>("ptoDefEdit")->text(), QStringLiteral("06611"));
    EXPECT_EQ(child<QLineEdit>("ptoDefEdit")->maxLength(), 5);
    type("ptoDefEdit", QStringLiteral("06612"));
    type("ptoDefEkEdit", QStringLiteral("06650"));
    QTest::mouseClick(child<QPushButton>("changePtoDefButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Параметры успешно изменены.")});
    EXPECT_EQ(form->session().user.ptoDef, QStringLiteral("06612"));
    EXPECT_EQ(form->session().user.ptoDefEk, QStringLiteral("06650"));
    // The new defaults must also be in the customer's row on the server.
    const ResultSet row = admin.open(QStringLiteral("select cs_ptodef, cs_ptodefEk from customer where cs_login = :l"),
                                     {{QStringLiteral("l"), login}});
    EXPECT_EQ(row.asString(QStringLiteral("cs_ptodef")), QStringLiteral("06612"));
    EXPECT_EQ(row.asString(QStringLiteral("cs_ptodefEk")), QStringLiteral("06650"));
}

TEST_F(SettingsTabTest, ColoursApplyToBothGridsAtOnceAndAreWrittenAtCloseOnlyAfterSave)
{
    loginAsNewAccount();
    // The archive panel is opened once so both grids exist before the colour is chosen.
    child<QTabWidget>("tabs")->setCurrentWidget(child<QWidget>("archivePanel"));
    showSettings();
    const QColor chosen(0x12, 0x34, 0x56);
    pickColour("evenBackgroundButton", chosen);
    // The chosen colour shows at once in the first row of both grids and in the sample edit.
    EXPECT_EQ(background("documentsPanel", 0), chosen);
    EXPECT_EQ(background("archivePanel", 0), chosen);
    EXPECT_EQ(child<QLineEdit>("evenSample")->palette().color(QPalette::Base), chosen);

    // A cancelled dialog changes nothing.
    whenModal<QColorDialog>([](QColorDialog *d) {
        d->setCurrentColor(Qt::red);
        // Rejecting the dialog leaves the colour as it was.
        d->reject();
    });
    QTest::mouseClick(child<QPushButton>("evenBackgroundButton"), Qt::LeftButton);
    EXPECT_EQ(background("documentsPanel", 0), chosen);

    const IniFile without = closeAndReadSettings();
    QFile file(without.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The file was written, since it has UserName, but it has no [Styles] section because the
    // colours were not saved.
    EXPECT_TRUE(written.contains(QStringLiteral("UserName"))) << "the settings were written";
    EXPECT_FALSE(written.contains(QStringLiteral("[Styles]"), Qt::CaseInsensitive))
        << "colours changed without \"Сохранить\" are not written";
}

TEST_F(SettingsTabTest, SavedColoursAreWrittenAtClose)
{
    loginAsNewAccount();
    pickColour("oddTextButton", QColor(0x01, 0x02, 0x03));
    QTest::mouseClick(child<QPushButton>("saveColorsButton"), Qt::LeftButton);
    const IniFile ini = closeAndReadSettings();
    // QColor(1, 2, 3) is stored with red in the low byte: 0x01 + 0x02 * 256 + 0x03 * 65536 =
    // 0x030201.
    EXPECT_EQ(ini.readInteger("Styles", "TextColorOdd", 0), 0x030201);
    EXPECT_EQ(ini.readInteger("Styles", "BackgroundEven", 0), 16777215);
    EXPECT_EQ(ini.readInteger("Styles", "TextColorEven", 0), -16777208);
    EXPECT_EQ(ini.readInteger("Styles", "BackgroundOdd", 0), 15724527);
}

TEST_F(SettingsTabTest, TheVersionPaneOpensTheUpdatePageOnlyWhenAnUpdateIsOffered)
{
    loginAsNewAccount();
    UrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    auto *pane = child<QLabel>("versionPane");
    // The demo server offers no update, so the first click must record no address.
    ASSERT_FALSE(form->session().setup.isUpdateAvailable) << "the demo server offers the client's own version";
    QTest::mouseClick(pane, Qt::LeftButton);
    EXPECT_TRUE(desktop.urls.isEmpty());
    form->session().setup.isUpdateAvailable = true;
    QTest::mouseClick(pane, Qt::LeftButton);
    // Once an update is offered, a click opens exactly the session's update URL.
    EXPECT_EQ(desktop.urls, QList<QUrl> {QUrl(form->session().setup.updateURL)});
    EXPECT_FALSE(form->session().setup.updateURL.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// ---- Certificates -------------------------------------------------------------------------

TEST_F(SettingsTabTest, InstallingTheDemoUsersCertificatesShowsTheSummaryAndTheManager)
{
    LoggedInMainWindow::login(QStringLiteral("demo"), QStringLiteral("demo"));
    showSettings();
    // Installing twice gives the same summary each time, and the personal certificate is still
    // kept only once.
    for (int time = 0; time < 2; ++time) {
        prompts.boxes.clear();
        QTest::mouseClick(child<QPushButton>("installCertificatesButton"), Qt::LeftButton);
        ASSERT_EQ(prompts.texts(), QStringList {CertificateInstallation::summary({true, true, {}})}) << "time " << time;
        EXPECT_EQ(prompts.boxes.first().icon, UserPrompts::Icon::Information);
    }
    auto *manager = form->findChild<CertificateManagerWindow *>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("Менеджер сертификатов"));
    auto *personal = ::child<QTreeWidget>(*manager, "personalList");
    auto *roots = ::child<QTreeWidget>(*manager, "rootList");
    ASSERT_EQ(personal->topLevelItemCount(), 1) << "installed twice, kept once";
    EXPECT_TRUE(personal->topLevelItem(0)->text(0).contains(QStringLiteral("SERIALNUMBER=2900000000000101")));
    ASSERT_EQ(roots->topLevelItemCount(), 1);
    // The personal certificate's issuer column matches the root certificate's subject column.
    EXPECT_EQ(personal->topLevelItem(0)->text(1), roots->topLevelItem(0)->text(0)) << "issued by the demo root";

    // Details, then deleting the personal certificate after the question.
    personal->setCurrentItem(personal->topLevelItem(0));
    prompts.boxes.clear();
    QTest::mouseClick(::child<QPushButton>(*manager, "detailsButton"), Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.texts().first().contains(QStringLiteral("Серийный номер владельца: 2900000000000101")));
    // The user's answer to the delete question is set beforehand: no keeps the certificate, yes
    // removes it from the list and from the store.
    prompts.answer = false;
    QTest::mouseClick(::child<QPushButton>(*manager, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(personal->topLevelItemCount(), 1) << "not deleted when the user says no";
    prompts.answer = true;
    QTest::mouseClick(::child<QPushButton>(*manager, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(personal->topLevelItemCount(), 0);
    EXPECT_TRUE(CertificateStore(CertificateStore::defaultLocation(), CertificateStore::personal).certificates().isEmpty());
    // With the list empty, the delete button is disabled.
    EXPECT_FALSE(::child<QPushButton>(*manager, "deleteButton")->isEnabled());
}

TEST_F(SettingsTabTest, TheDemoUsersCertificateIsSavedUnderItsSerial)
{
    LoggedInMainWindow::login(QStringLiteral("demo"), QStringLiteral("demo"));
    showSettings();
    const QString path = dir.filePath(QStringLiteral("saved.cer"));
    QString proposed;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        // The name the dialog proposes is read before the test replaces it with its own path.
        proposed = d->selectedFiles().value(0);
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(child<QPushButton>("getCertificateButton"), Qt::LeftButton);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/1A2B3C4D5E6F.cer"))) << proposed.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file parses as a DER certificate with the demo user's subject serial.
    const std::optional<Certificate> certificate = Certificate::fromDer(saved.readAll());
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->subjectSerial(), QStringLiteral("2900000000000101"));
}

TEST_F(SettingsTabTest, WithoutAPersonalCertificateOnTheServerBothActionsSayWhomToCall)
{
    loginAsNewAccount();
    // The expected message is built from the session's help phones, so both buttons must show
    // exactly that text with an error icon.
    const QString expected = CertificateInstallation::noPersonalCertificateMessage(form->session().setup.helpPhones);
    ASSERT_TRUE(expected.endsWith(QStringLiteral("+999 00 200-00-01, +999 00 200-00-02")));
    for (const char *button : {"getCertificateButton", "installCertificatesButton"}) {
        prompts.boxes.clear();
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        ASSERT_EQ(prompts.texts(), QStringList {expected}) << button;
        EXPECT_EQ(prompts.boxes.first().icon, UserPrompts::Icon::Error);
    }
    // After the failed installation no manager window exists and the personal store stays empty.
    EXPECT_FALSE(form->findChild<CertificateManagerWindow *>()) << "no manager after a failed installation";
    EXPECT_TRUE(CertificateStore(CertificateStore::defaultLocation(), CertificateStore::personal).certificates().isEmpty());
}

} // namespace

#include "SettingsTabTest.moc"
