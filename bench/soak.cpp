// Soak run: the study window steps automatically at the fast pace, with the
// stepping interval shortened, for a given time; resident memory is printed
// at regular intervals so that growth shows.
//
//   soak SECONDS [INTERVAL_MS] [SAMPLE_SECONDS]
//
// Runs offscreen with the shipped database and the real speech engine (set
// TARNWICK_ALSA_DEVICE=null to discard the sound). Every few hundred steps
// it also moves to the next word list and searches a word, so that the
// record set is reopened as well as stepped.

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include "speech/Speech.h"
#include "study/frmTWLF.h"

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int interval = argc > 2 ? std::atoi(argv[2]) : 20;
    const int sampleSeconds = argc > 3 ? std::atoi(argv[3]) : 30;

    study::frmTWLF window(speech::createSpeech());
    window.setMessageBoxHook([](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                                QMessageBox::StandardButton) { return QMessageBox::Ok; });
    window.Form_Load();
    window.show();
    window.Timer2->stop();
    window.cmbOM->setCurrentIndex(1);  // "Auto Scroll"
    window.cmbOM_Click();
    window.cmbInterval->setCurrentIndex(0);  // "Fast"
    window.cmbInterval_Click();
    window.Timer1->setInterval(interval);

    long steps = 0;
    int list = 0;
    QObject::connect(window.Timer1, &QTimer::timeout, &window, [&] {
        if (++steps % 500 != 0) return;
        list = (list + 1) % 71;
        window.cmbWL->setCurrentIndex(list);
        window.cmbWL_Click();
        window.txtSearch->setText(window.Text1->text());
        window.cmdSea_Click();
    });

    QElapsedTimer clock;
    clock.start();
    std::printf("seconds,steps,rss_kb\n0,0,%ld\n", residentKb());
    std::fflush(stdout);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        std::printf("%lld,%ld,%ld\n", clock.elapsed() / 1000, steps, residentKb());
        std::fflush(stdout);
        if (clock.elapsed() >= qint64(seconds) * 1000) app.exit(0);
    });
    sampler.start(sampleSeconds * 1000);
    return app.exec();
}
