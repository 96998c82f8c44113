/*
 * The program's end of the speech helper: each HelperSpeech forwards Speak and stop to one shared
 * HelperLink, which spawns the helper with a socket pair, writes length-prefixed requests to it
 * without blocking and parses its line replies. Generations tie replies to requests: sent_ counts
 * every Speak and stop, settled_ follows the helper's D lines, and an instance is speaking only
 * while it made the newest request and the two differ. A failure kills the helper, empties the
 * queues and tells every attached instance. A watchdog rearmed on each reply turns silence while
 * busy into a failure.
 */
#include "speech/HelperSpeech.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "speech/Protocol.h"

// The program's environment, handed unchanged to the helper by posix_spawn.
extern char** environ;

namespace speech::detail {

namespace {

// Turns null once the application deletes the link, so instances destroyed later skip it instead
// of touching a freed object.
QPointer<HelperLink> theLink;

// Checks for helpers that were killed but not yet reaped.
constexpr int kReapIntervalMs = 100;

}  // namespace

// ---------------------------------------------------------------- HelperLink

HelperLink& HelperLink::instance() {
    if (!theLink) theLink = new HelperLink(QCoreApplication::instance());
    return *theLink;
}

HelperLink::HelperLink(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("speechHelperLink"));
    clock_.start();
    watchdog_.setObjectName(QStringLiteral("speechHelperWatchdog"));
    // Fires once per arming; armWatchdog restarts it after each reply, so it only fires when a
    // busy helper stays silent for the whole interval.
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("The speech helper stopped answering.")); });
    // Repeating; reap stops it once no killed helper is left to collect.
    reaper_.setInterval(kReapIntervalMs);
    connect(&reaper_, &QTimer::timeout, this, &HelperLink::reap);
    holdLimit_.setSingleShot(true);
    holdLimit_.setInterval(kHoldLimitMs);
    connect(&holdLimit_, &QTimer::timeout, this, &HelperLink::releaseStart);
}

HelperLink::~HelperLink() {
    // The program is ending: the helper is killed and left to whoever reaps
    // the program's children; no timer may start now.
    closing_ = true;
    // With closing_ set, reap cannot restart the reaper timer.
    closeHelper();
}

void HelperLink::attach(HelperSpeech* who) {
    // Duplicates are ignored so each instance appears once in the list reportAll walks.
    if (!instances_.contains(who)) instances_.append(who);
}

void HelperLink::detach(HelperSpeech* who) {
    // Stopped first, so a request made by an instance that is going away does not keep sounding.
    stop(who);
    instances_.removeAll(who);
    if (owner_ == who) owner_ = nullptr;
}

// Example: sent_ 5, settled_ 4 and this instance the owner gives true; the helper's "D 5" lifts
// settled_ to 5 and it turns false.
bool HelperLink::isSpeaking(const HelperSpeech* who) const { return owner_ == who && sent_ != settled_; }

void HelperLink::Speak(HelperSpeech* who, const QString& text, qint32 rate, const QString& device) {
    // Set after kMaxFailures failures within kFailureWindowMs; from then on only resetForTest lets
    // speech run again.
    if (givenUp_) return;
    QByteArray utf8 = text.toUtf8();
    // Both are cut before the header is built, so the lengths in the line always match the bytes
    // that follow it.
    if (utf8.size() > qsizetype(protocol::kMaxText)) utf8.truncate(qsizetype(protocol::kMaxText));
    QByteArray name = device.toLocal8Bit();
    if (name.size() > qsizetype(protocol::kMaxDevice)) name.truncate(qsizetype(protocol::kMaxDevice));

    const quint64 generation = ++sent_;
    owner_ = who;
    // Example: generation 1, rate 175, device "default", text "hi" gives "S 1 175 7 2\n" followed
    // by "defaulthi".
    QByteArray message = "S " + QByteArray::number(generation) + ' ' + QByteArray::number(rate) + ' ' +
                         QByteArray::number(name.size()) + ' ' + QByteArray::number(utf8.size()) + '\n';
    message += name;
    message += utf8;

    // No helper runs: a half-written message belonged to a closed socket and is dropped, and the
    // device is kept so releaseStart can start the helper the same way.
    if (pid_ < 0) {
        waiting_ = std::move(message);
        writing_.clear();
        startDevice_ = device;
        if (held_) {
            startWanted_ = true;
            return;
        }
        // On failure startHelper has already called fail, which emptied waiting_.
        if (!startHelper(device)) return;
        flush();
        // ready_ is still false here, so the longer start timeout applies.
        armWatchdog();
        return;
    }
    enqueue(std::move(message));
}

void HelperLink::stop(HelperSpeech* who) {
    // Nothing to stop unless this instance made the newest request and it has not settled.
    if (!isSpeaking(who)) return;
    const quint64 generation = ++sent_;
    // Nothing was ever sent, so the new generation counts as settled at once.
    if (pid_ < 0) {
        // Held back before the helper started: the request never leaves.
        waiting_.clear();
        startWanted_ = false;
        settled_ = generation;
        return;
    }
    // Through enqueue the stop replaces a Speak that has not begun to be written.
    enqueue("X " + QByteArray::number(generation) + '\n');
}

void HelperLink::holdStart() {
    held_ = true;
    // The timer caps the hold; its timeout calls releaseStart.
    holdLimit_.start();
}

void HelperLink::releaseStart() {
    holdLimit_.stop();
    // Reached by both the caller and the timer; the second call ends here.
    if (!held_) return;
    held_ = false;
    if (!startWanted_) return;
    startWanted_ = false;
    // Nothing to start if a helper already runs, speech was given up, or a failure emptied the
    // request.
    if (pid_ >= 0 || givenUp_ || waiting_.isEmpty()) return;
    if (startHelper(startDevice_)) {
        flush();
        armWatchdog();
    }
}

void HelperLink::resetForTest() {
    closeHelper();
    input_.clear();
    writing_.clear();
    waiting_.clear();
    // No instance counts as speaking after the reset.
    settled_ = sent_;
    failures_.clear();
    givenUp_ = false;
}

bool HelperLink::startHelper(const QString& device) {
    const QByteArray path = QFile::encodeName(helperPath());
    int pair[2];
    // Close-on-exec keeps both ends out of other children; the helper gets its end only through
    // the dup2 below, whose copy does not carry the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        fail(QStringLiteral("The speech helper cannot be started: no socket."));
        return false;
    }
    // dup2 onto the same number would leave close-on-exec set.
    if (pair[1] == protocol::kHelperFd) {
        // Moved above kHelperFd so the dup2 makes a real copy; if no descriptor is free, moved is
        // -1 and the spawn below is skipped with EMFILE.
        const int moved = ::fcntl(pair[1], F_DUPFD_CLOEXEC, protocol::kHelperFd + 1);
        ::close(pair[1]);
        pair[1] = moved;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output read and write nothing; standard error is left inherited.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], protocol::kHelperFd);
    // Whatever else the program has open (the database, the display, its
    // own pipes) is not the helper's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, protocol::kHelperFd + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The helper starts with no signal blocked and every signal at its default action, whatever
    // the program has blocked or ignored.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    const QByteArray deviceName = device.toLocal8Bit();
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>("--serve"),
                    const_cast<char*>(parent.constData()), const_cast<char*>(deviceName.constData()), nullptr};
    pid_t pid = -1;
    const int error =
        pair[1] < 0 ? EMFILE : ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent keeps only pair[0]; the child's end is closed whether or not the spawn worked.
    if (pair[1] >= 0) ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        fail(QStringLiteral("The speech helper %1 cannot be started: %2")
                 .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(::strerror(error))));
        return false;
    }

    pid_ = pid;
    fd_ = pair[0];
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // Stays false until the helper's R line.
    ready_ = false;
    input_.clear();
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &HelperLink::onReadable);
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    // Enabled only when send would block; left on, it would fire for as long as the socket is
    // writable.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &HelperLink::flush);
    Q_EMIT helperStarted(qint64(pid));
    return true;
}

void HelperLink::closeHelper() {
    // Possibly called from one of their own signals: they go later.
    for (QSocketNotifier* notifier : {readNotifier_, writeNotifier_}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    readNotifier_ = nullptr;
    writeNotifier_ = nullptr;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        zombies_.append(pid_);
        reap();
    }
    pid_ = -1;
    ready_ = false;
    watchdog_.stop();
}

void HelperLink::reap() {
    for (auto it = zombies_.begin(); it != zombies_.end();) {
        const pid_t done = ::waitpid(*it, nullptr, WNOHANG);
        // ECHILD means the process can no longer be waited for, so it is dropped as well.
        if (done == *it || (done < 0 && errno == ECHILD)) it = zombies_.erase(it);
        else ++it;
    }
    // No timer may start while the link is being destroyed.
    if (zombies_.isEmpty() || closing_) reaper_.stop();
    else if (!reaper_.isActive()) reaper_.start();
}

void HelperLink::fail(const QString& reason) {
    closeHelper();
    input_.clear();
    writing_.clear();
    waiting_.clear();
    startWanted_ = false;
    // Nothing counts as speaking after a failure.
    settled_ = sent_;

    const qint64 now = clock_.elapsed();
    failures_.push_back(now);
    while (!failures_.empty() && now - failures_.front() > kFailureWindowMs) failures_.pop_front();
    if (qsizetype(failures_.size()) >= kMaxFailures) givenUp_ = true;
    reportAll(reason);
}

void HelperLink::reportAll(const QString& reason) {
    for (HelperSpeech* instance : std::as_const(instances_)) instance->report(reason);
}

void HelperLink::enqueue(QByteArray message) {
    // Only the newest request counts: one that has not begun to be written
    // is simply replaced.
    waiting_ = std::move(message);
    flush();
    // A running watchdog is not restarted, so a stream of new requests cannot postpone noticing a
    // hung helper.
    if (!watchdog_.isActive()) armWatchdog();
}

void HelperLink::flush() {
    while (fd_ >= 0) {
        // A partly sent message is finished before the next begins, so messages never interleave
        // on the stream.
        if (writing_.isEmpty()) {
            if (waiting_.isEmpty()) break;
            writing_.swap(waiting_);
        }
        const ssize_t n = ::send(fd_, writing_.constData(), size_t(writing_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            writing_.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        // Zero bytes sent or any other error.
        fail(QStringLiteral("The speech helper went away."));
        return;
    }
    if (writeNotifier_) writeNotifier_->setEnabled(false);
}

void HelperLink::onReadable() {
    char buffer[4096];
    for (;;) {
        // Reads until the socket would block; zero means the helper closed its end.
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            input_.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Handle what it said last (its reason for ending, say) first.
        if (!handleLines()) return;
        fail(QStringLiteral("The speech helper ended unexpectedly."));
        return;
    }
    // A partial line longer than kMaxLine can never become a valid reply.
    if (!handleLines()) return;
    if (input_.size() > qsizetype(protocol::kMaxLine)) {
        fail(QStringLiteral("The speech helper answered nonsense."));
        return;
    }
    // Any reply rearms the watchdog; a busy helper sends B every kBeatMs, which keeps it from
    // firing.
    armWatchdog();
}

// Every whole line received so far; false when one of them ended or
// replaced the helper, so that the caller stops looking at it.
bool HelperLink::handleLines() {
    // fail sets pid_ to -1, so comparing with this copy tells whether the helper was dropped while
    // handling a line.
    const pid_t pid = pid_;
    for (qsizetype eol; (eol = input_.indexOf('\n')) >= 0;) {
        const QByteArray line = input_.left(eol);
        input_.remove(0, eol + 1);
        if (!handleLine(line) || pid_ != pid) return false;
    }
    return true;
}

bool HelperLink::handleLine(const QByteArray& line) {
    if (line.size() > qsizetype(protocol::kMaxLine)) {
        fail(QStringLiteral("The speech helper answered nonsense."));
        return false;
    }
    const QList<QByteArray> words = line.split(' ');
    const QByteArray kind = words.value(0);
    bool ok = true;
    if (kind == "R" && words.size() == 2) {
        ready_ = true;
    } else if (kind == "B" && words.size() == 2) {
        // Only checked to be a number; its effect is the watchdog rearm in onReadable.
        words[1].toULongLong(&ok);
    } else if ((kind == "F" || kind == "D") && words.size() == 3) {
        bool okTime = false;
        const quint64 generation = words[1].toULongLong(&ok);
        const qint64 ns = words[2].toLongLong(&okTime);
        // A generation above sent_ was never sent and counts as nonsense.
        ok = ok && okTime && generation <= sent_;
        if (ok && kind == "D") {
            // The maximum keeps a late D for an older generation from moving settled_ back.
            settled_ = std::max(settled_, generation);
            Q_EMIT settledAt(generation, ns);
        } else if (ok) {
            Q_EMIT firstSamples(generation, ns);
        }
    } else if (kind == "E" && line.size() > 2) {
        reportAll(QString::fromUtf8(line.mid(2)));
    } else {
        ok = false;
    }
    if (!ok) {
        fail(QStringLiteral("The speech helper answered nonsense."));
        return false;
    }
    return true;
}

void HelperLink::armWatchdog() {
    // Busy means a helper runs and either has not said R yet or has an unsettled request;
    // otherwise the watchdog is stopped.
    const bool busy = pid_ > 0 && (!ready_ || sent_ != settled_);
    if (busy) watchdog_.start(ready_ ? kAnswerTimeoutMs : kStartTimeoutMs);
    else watchdog_.stop();
}

// ---------------------------------------------------------------- HelperSpeech

HelperSpeech::HelperSpeech(QString device, QObject* parent) : Speech(parent), device_(std::move(device)) {
    HelperLink::instance().attach(this);
}

HelperSpeech::~HelperSpeech() {
    // The link may already be gone if the application deleted it first.
    if (theLink) theLink->detach(this);
}

void HelperSpeech::Speak(const QString& text) {
    // While disabled, Speak is dropped without a word.
    if (enabled_) HelperLink::instance().Speak(this, text, rate_, device_);
}

void HelperSpeech::StopSpeaking() { HelperLink::instance().stop(this); }

void HelperSpeech::Speed(qint32 wordsPerMinute) { rate_ = wordsPerMinute; }

void HelperSpeech::SpeechEnabled(qint32 value) {
    enabled_ = value != 0;
    // Switching off silences what is sounding now as well as what follows.
    if (!enabled_) HelperLink::instance().stop(this);
}

bool HelperSpeech::isSpeaking() const { return theLink && theLink->isSpeaking(this); }

void HelperSpeech::report(const QString& reason) {
    if (reported_) return;
    reported_ = true;
    // Queued, so unavailable is emitted only after the current call, such as fail, has finished
    // resetting the link.
    QMetaObject::invokeMethod(
        this, [this, reason] { Q_EMIT unavailable(reason); }, Qt::QueuedConnection);
}

QString alsaDeviceFromEnvironment() {
    const QString device = qEnvironmentVariable("TARNWICK_ALSA_DEVICE");
    return device.isEmpty() ? QStringLiteral("default") : device;
}

QString helperPath() {
    // The helper executable sits in the program's own directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wordloft-speech"));
}

}  // namespace speech::detail
