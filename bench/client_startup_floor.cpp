// The floor of the client's start-up (bench/client): a bare Qt Widgets program that shows a
// dialog with the login dialog's kinds of widgets and writes the time of its first paint
// as the client does with VORLENT_BENCH_MARKS ("vorlent-mark NANOSECONDS login-shown").
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

namespace {

class Dialog : public QDialog
{
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            timespec ts {};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::fprintf(stderr, "vorlent-mark %lld login-shown\n", qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec);
            std::fflush(stderr);
        }
        return QDialog::event(e);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Dialog dialog;
    dialog.setWindowTitle(QStringLiteral("Vorlent - авторизация"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Имя пользователя")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QLabel(QStringLiteral("Пароль")));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    layout->addWidget(new QCheckBox(QStringLiteral("запомнить на этом компьютере")));
    layout->addWidget(new QPushButton(QStringLiteral("Войти в систему")));
    layout->addWidget(new QPushButton(QStringLiteral("Закрыть")));
    layout->addWidget(new QLabel(QStringLiteral("Версия 3.1.10")));
    return dialog.exec();
}
