/*
 * Edits the publishing settings and runs one publish process at a time, driven by signals so that
 * the window stays responsive. Each request goes through Start, which launches the process or
 * leaves the request in next_ if run_ is set. Output arrives in ReadProgressOf, and Finished
 * clears run_, shows the outcome and starts the waiting request. Passwords take a separate path:
 * Load and StorePassword use asynchronous keychain jobs, while sessionPassword_ holds the last one
 * saved in this run.
 */
#include "dialogs/PublishPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

#include "data/files/AppPaths.h"
#include "exchange/caldav/Password.h"
#include "platform/MessageBoxes.h"

namespace plevo {

namespace {

const QString kProgressHead = QStringLiteral("ход: ");
const QString kSaid = QStringLiteral("plevo-query: ");

// The key the password is kept under: the one plevo-query publish looks for.
QString KeyOf(const PublishSettings& settings)
{
    std::string error;
    // An address that does not pass the check still gives a key, made from the text as entered;
    // the error text is not used here.
    const std::optional<std::string> url = caldav::CheckAddress(settings.address, error);
    return QString::fromStdString(caldav::SecretKey(url.value_or(settings.address), settings.user));
}

} // namespace

PublishPage::PublishPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabPublish"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    address_ = new QLineEdit;
    address_->setObjectName(QStringLiteral("PublishAddress"));
    address_->setPlaceholderText(QStringLiteral("https://сервер/путь/календаря/"));
    user_ = new QLineEdit;
    user_->setObjectName(QStringLiteral("PublishUser"));
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("PublishPassword"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Адрес:"), address_);
    form->addRow(QStringLiteral("Имя:"), user_);
    form->addRow(QStringLiteral("Пароль:"), password_);
    layout->addLayout(form);
    onEveryChange_ = new QCheckBox(QStringLiteral("Публиковать при каждом изменении"));
    onEveryChange_->setObjectName(QStringLiteral("PublishOnEveryChange"));
    layout->addWidget(onEveryChange_);
    publishNow_ = new QPushButton(QStringLiteral("Опубликовать сейчас"));
    publishNow_->setObjectName(QStringLiteral("PublishNow"));
    layout->addWidget(publishNow_);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("PublishProgress"));
    progress_->setVisible(false);
    layout->addWidget(progress_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("PublishStatus"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(status_, 1);

    // textEdited fires for the user's typing but not for setText, so filling the field in Load
    // does not count as an edit.
    connect(password_, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    connect(publishNow_, &QPushButton::clicked, this, &PublishPage::PublishFields);
}

PublishPage::~PublishPage()
{
    // Signals are cut before the kill; otherwise its end would call Finished on a page being
    // destroyed, and that could start the waiting publish. The wait gives the process up to one
    // second to go, and the object itself is freed as a child of the page.
    if (run_ != nullptr) {
        run_->disconnect(this);
        run_->kill();
        run_->waitForFinished(1000);
    }
}

QString PublishPage::Status() const
{
    return status_->text();
}

void PublishPage::Load(const AppPaths& paths)
{
    const PublishSettings settings = ReadPublishSettings(paths.SettingsPath);
    address_->setText(QString::fromStdString(settings.address));
    user_->setText(QString::fromStdString(settings.user));
    onEveryChange_->setChecked(settings.onEveryChange);
    // The password of this run shows at once; the stored one, if it can be read, replaces it when
    // the job finishes.
    password_->setText(sessionPassword_);
    passwordEdited_ = false;
    if (settings.user.empty() || settings.address.empty() || !caldav::SecretStoreReachable())
        return;
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(caldav::kSecretService), this);
    job->setKey(KeyOf(settings));
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        // The answer comes later through the event loop, so anything the user has typed meanwhile
        // wins over it. The job deletes itself after this signal.
        if (job->error() == QKeychain::NoError && !passwordEdited_)
            password_->setText(job->textData());
    });
    job->start();
}

PublishSettings PublishPage::FieldSettings() const
{
    return {address_->text().trimmed().toStdString(), user_->text().trimmed().toStdString(),
            onEveryChange_->isChecked()};
}

FileResult PublishPage::Save(const AppPaths& paths)
{
    const PublishSettings settings = FieldSettings();
    // Written only when changed: an OK that changed nothing here touches no file for it.
    const FileResult written = settings == ReadPublishSettings(paths.SettingsPath)
                                   ? FileResult{}
                                   : WritePublishSettings(paths.SettingsPath, settings);
    // The user name is part of the key, so without one there is nothing to store the password
    // under. An untouched field leaves the store alone.
    if (passwordEdited_ && !settings.user.empty())
        StorePassword(settings);
    passwordEdited_ = false;
    return written;
}

void PublishPage::StorePassword(const PublishSettings& settings)
{
    // Kept for this run in any case, so that publishing works before (or without) the store.
    sessionPassword_ = password_->text();
    if (!caldav::SecretStoreReachable()) {
        status_->setText(QStringLiteral("Хранилища паролей нет: пароль будет забыт при выходе из программы."));
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(caldav::kSecretService), this);
    job->setKey(KeyOf(settings));
    job->setTextData(sessionPassword_);
    // The write is asynchronous too, so Save has returned before a failure can appear in the
    // status label.
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        if (job->error() != QKeychain::NoError)
            status_->setText(QStringLiteral("Пароль не сохранён в хранилище паролей (%1): он будет забыт при выходе "
                                            "из программы.")
                                 .arg(job->errorString()));
    });
    job->start();
}

void PublishPage::PublishIfWanted(const AppPaths& paths)
{
    const PublishSettings settings = ReadPublishSettings(paths.SettingsPath);
    // The address is tested here because Start treats an empty one as a failure, which would
    // report an error on a change to someone who never set up publishing.
    if (settings.onEveryChange && !settings.address.empty())
        PublishNow(paths);
}

void PublishPage::PublishNow(const AppPaths& paths)
{
    // Uses what was saved, not what is being typed: sessionPassword_ is set only by StorePassword,
    // and stays empty until a password has been saved in this run.
    Start(ReadPublishSettings(paths.SettingsPath), sessionPassword_);
}

void PublishPage::PublishFields()
{
    Start(FieldSettings(), password_->text());
}

void PublishPage::Start(const PublishSettings& settings, const QString& password)
{
    // Only one request waits, and a newer one replaces it: three requests during a run lead to one
    // more publish, with the settings and password of the third.
    if (run_ != nullptr) {
        next_.emplace(settings, password);
        return;
    }
    if (settings.address.empty()) {
        Fail(QStringLiteral("Не указан адрес календаря."));
        return;
    }
    QStringList arguments{QStringLiteral("publish"), QString::fromStdString(settings.address)};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited value is dropped first, so the child receives this variable only if a user name
    // and a password are given here.
    environment.remove(QStringLiteral("PLEVO_CALDAV_PASSWORD"));
    if (!settings.user.empty()) {
        arguments << QStringLiteral("--user") << QString::fromStdString(settings.user);
        // A password the window holds reaches the publish through its
        // environment only, never its command line; without one the publish
        // asks the secret store itself.
        if (!password.isEmpty())
            environment.insert(QStringLiteral("PLEVO_CALDAV_PASSWORD"), password);
    }
    environment.insert(QStringLiteral("PLEVO_PUBLISH_PROGRESS"), QStringLiteral("1"));

    run_ = new QProcess(this);
    run_->setProcessEnvironment(environment);
    output_.clear();
    lastLine_.clear();
    connect(run_, &QProcess::readyReadStandardOutput, this, [this] { ReadProgressOf(run_); });
    connect(run_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { Finished(exitCode, status == QProcess::CrashExit); });
    // A process that fails to start never emits finished, so this case is passed on by hand. Other
    // errors are left to the finished signal or do not end the run.
    connect(run_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Finished(-1, false);
    });
    publishNow_->setEnabled(false);
    // An empty range shows a busy bar until the first progress line brings a total.
    progress_->setRange(0, 0);
    progress_->setVisible(true);
    status_->setText(QStringLiteral("Публикация…"));
    const QString program =
        Program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/plevo-query") : Program;
    // Started last, since a failure may be reported from inside this call, and Finished then needs
    // the output and widgets already set up.
    run_->start(program, arguments);
}

void PublishPage::ReadProgressOf(QProcess* run)
{
    // Bytes are collected and cut at line breaks before decoding, so a UTF-8 character split
    // between two reads comes out whole. An unfinished line waits in output_ for the next read.
    output_ += run->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = output_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(output_.left(end));
        output_.remove(0, end + 1);
        if (!line.startsWith(kProgressHead)) {
            lastLine_ = line;
            continue;
        }
        // "ход: 3 из 10" gives the parts "3" and "10", so the bar runs to 10 and stands at 3. A
        // progress line of another shape is dropped and does not reach lastLine_.
        const QStringList numbers = line.mid(kProgressHead.size()).split(QStringLiteral(" из "));
        if (numbers.size() == 2) {
            progress_->setRange(0, numbers[1].toInt());
            progress_->setValue(numbers[0].toInt());
        }
    }
}

void PublishPage::Finished(int exitCode, bool crashed)
{
    // The end of a run is handled once; a further call finds run_ empty and does nothing.
    if (run_ == nullptr)
        return;
    QProcess* done = run_;
    // Cleared before the rest, so that Running is false and Start can launch again below; the last
    // output is then read through the local pointer.
    run_ = nullptr;
    ReadProgressOf(done);
    QStringList said;
    for (const QString& line : QString::fromUtf8(done->readAllStandardError()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            said << (line.startsWith(kSaid) ? line.mid(kSaid.size()) : line);
    }
    // Taken while the process object is still in use, and tested first below, so a failed start
    // names the program instead of showing the code -1.
    const QString failedToStart = done->error() == QProcess::FailedToStart ? done->program() : QString();
    // Deletion is deferred because this code runs inside a signal of that same object.
    done->deleteLater();
    publishNow_->setEnabled(true);
    progress_->setVisible(false);

    if (!failedToStart.isEmpty())
        Fail(QStringLiteral("Не удалось запустить %1.").arg(failedToStart));
    else if (crashed)
        Fail(QStringLiteral("Публикация прервалась."));
    else if (exitCode != 0)
        Fail(said.isEmpty() ? QStringLiteral("Публикация не удалась (код %1).").arg(exitCode) : said.join('\n'));
    else {
        status_->setText(QStringLiteral("Опубликовано. ") + lastLine_);
        // After a success the same failure counts as new and gets its box again.
        lastBoxed_.clear();
    }
    if (next_) {
        const auto [settings, password] = std::move(*next_);
        // Emptied before Start, because a failed start can lead back into Finished, which would
        // otherwise launch the same request again.
        next_.reset();
        Start(settings, password);
    }
}

void PublishPage::Fail(const QString& message)
{
    status_->setText(message);
    // The label is updated every time, but a message equal to the last boxed one opens no second
    // box: with publishing on every change, a server that stays down would otherwise raise one per
    // edit.
    if (message == lastBoxed_)
        return;
    lastBoxed_ = message;
    // Said once in a box, after the publish has ended.
    QTimer::singleShot(0, this, [this, message] { platform::ShowError(window(), message); });
}

} // namespace plevo
