// A long conversion keeps the window alive: on a 400k-row log the event loop
// runs again and again while the records are converted, and the progress bar
// moves through the range instead of jumping from empty to full.
#include <QProgressBar>
#include <QTimer>
#include <set>

#include "app/ordered_work.h"
#include "gui_test_support.h"

using namespace guitest;

namespace {

std::string GeneratedLog(int rows) {
    static const char* calls[] = {"JA1ABC", "JH2XYZ/2", "W1AW", "JR6QQQ", "KH6XX", "VK2ABC"};
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * 110);
    for (int i = 0; i < rows; ++i) {
        char row[200];
        std::snprintf(row, sizeof row,
                      "\"%s\",\"24/%02d/%02d\",\"%02d:%02d%c\",\"599\",\"599\",\"7\",\"CW\",\"1001\",\"\","
                      "\"J\",\"\",\"\",\"TNX\",\"\",\"0\"\r\n",
                      calls[i % 6], i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 2 ? 'J' : 'U');
        out += row;
    }
    return out;
}

}  // namespace

class LongConversionTest : public QObject {
    Q_OBJECT
private slots:
    void windowKeepsRunningDuringA400kConversion();
};

void LongConversionTest::windowKeepsRunningDuringA400kConversion() {
    Program p;
    p.Open();
    p.window->show();
    twtest::WriteBytes(p.File("big.csv"), GeneratedLog(400000));
    p.prompts.QueueFile(p.File("big.csv"));
    p.Menu("mnuOpen_csv")->trigger();

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    std::set<int> values;
    auto* bar = p.Find<QProgressBar>("ProgressBar1");
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { values.insert(v); });

    // On one thread, and a log long enough for many of the window's 40 ms
    // pumps in any build (on several threads it would be converted before the
    // second one).
    tw::SetWorkShapeForTest(1, 0);
    QTest::mouseClick(p.Button("cmdH2L"), Qt::LeftButton);
    tw::SetWorkShapeForTest(0, 0);
    timer.stop();

    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: 400000 件"));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    // The event loop ran during the conversion, more than once.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    // The bar showed values inside the range, not only its ends.
    int inside = 0;
    for (int v : values)
        if (v > 0 && v < 400000) ++inside;
    QVERIFY2(inside >= 5, qPrintable(QString::number(inside)));
}

QTEST_MAIN(LongConversionTest)
#include "long_conversion_test.moc"
