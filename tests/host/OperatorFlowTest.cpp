// qarvel as an operator drives it: keys sent to whatever has the focus,
// corrections from the log view, the check before logging.
#include "windows/LogCorrectionFlow.h"
#include "windows/LogTableModel.h"
#include "windows/QsoEditDialog.h"
#include "windows/QsoEntryLine.h"
#include "QarvelRun.h"
#include "WindowFixture.h"
#include "ui/ErrorReporter.h"

#include <QComboBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace qarvel;
using qarvel::testing::WindowFixture;

namespace {

class OperatorFlow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(session_->Start());
        window_->ReturnToEntry();
        Settle();
        call_ = window_->findChild<QLineEdit*>(QStringLiteral("EntryCall"));
        band_ = window_->findChild<QComboBox*>(QStringLiteral("EntryBand"));
        ASSERT_TRUE(call_ && band_);
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
    }
    // Keys go where the keyboard is, as on a real keyboard.
    static void Keys(const QString& text) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w) << "nothing has the keyboard";
        QTest::keyClicks(w, text);
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w) << "nothing has the keyboard";
        QTest::keyClick(w, key, mods);
        Settle();
    }
    QString Result() const { return window_->EntryLine()->ResultText(); }
    std::vector<QsoRow> Log() const { return book_->ReadAll(nullptr).value_or(std::vector<QsoRow>{}); }

    // The statistics grid and score line as `qarvel --score` prints them.
    QString WindowFigures() const {
        QStringList lines;
        for (const QStringList& row : session_->GridRows()) {
            QStringList words;
            for (const QString& cell : row)
                words << cell.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            lines << words.join(QLatin1Char(' '));
        }
        lines << session_->ScoreLineText();
        return lines.join(QLatin1Char('\n'));
    }
    QString ScoredByQarvel() const {
        const auto run = qarvel::testing::RunQarvel(
            dir_.path(), {"--score", "--my-dxcc", "YO", "--my-continent", "EU", log_->Path()});
        QStringList lines;
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        return lines.join(QLatin1Char('\n'));
    }

    QTemporaryDir dir_;
    QLineEdit* call_ = nullptr;
    QComboBox* band_ = nullptr;
};

TEST_F(OperatorFlow, EverythingByKeyboardFromTheStart) {
    EXPECT_EQ(QApplication::focusWidget(), call_);
    band_->setCurrentText(QStringLiteral("20"));

    Keys("dl1abc");
    Key(Qt::Key_Space); // to the exchange
    Keys("599 001");
    Key(Qt::Key_Return);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].call, "DL1ABC");
    EXPECT_EQ(QApplication::focusWidget(), call_);

    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(band_->currentText(), "15"); // no WARC band between
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(band_->currentText(), "40");
    const QString mode = window_->findChild<QComboBox*>("EntryMode")->currentText();
    Key(Qt::Key_M, Qt::AltModifier);
    EXPECT_NE(window_->findChild<QComboBox*>("EntryMode")->currentText(), mode);
    Key(Qt::Key_M, Qt::AltModifier); // CW and SSB: back to the first
    EXPECT_EQ(window_->findChild<QComboBox*>("EntryMode")->currentText(), mode);

    Keys("W1AX");
    EXPECT_FALSE(Result().isEmpty());
    Key(Qt::Key_Escape);
    EXPECT_EQ(call_->text(), "");
    EXPECT_EQ(Result(), ""); // nothing stale about a call that is gone
    Keys("W1AW");
    Key(Qt::Key_Space);
    Keys("599 5");
    Key(Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(call_->text(), "");
    EXPECT_EQ(window_->findChild<QLineEdit*>("EntryReceived")->text(), "");

    // The module's windows and Recalc leave the keyboard where it was.
    for (Qt::Key k : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
        Key(k, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), call_) << k;
    }
    EXPECT_TRUE(session_->MultipliersWindow());

    Keys("W1AW");
    Key(Qt::Key_Space);
    Keys("599 5");
    Key(Qt::Key_Return);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].band, "7");
    EXPECT_EQ(window_->LogModel()->rowCount(), 2);

    // Help > Keys lists what the window and the line answer to.
    QStringList listed;
    bool fits = false;
    QTimer::singleShot(50, [&] {
        if (auto* keys = QApplication::activeModalWidget();
            keys && keys->objectName() == "KeysWindow") {
            auto* table = keys->findChild<QTableWidget*>("KeysTable");
            for (int r = 0; table && r < table->rowCount(); ++r)
                listed << table->item(r, 0)->text();
            const QAbstractItemView* view = table;
            fits = table && table->horizontalScrollBar()->maximum() == 0 &&
                   table->columnWidth(0) >= view->sizeHintForColumn(0) &&
                   table->columnWidth(1) >= view->sizeHintForColumn(1);
            QTest::keyClick(keys, Qt::Key_Escape);
        }
    });
    Key(Qt::Key_F1, Qt::ControlModifier);
    for (const char* k : {"Enter", "Esc", "Alt+W", "Alt+Up", "Alt+Down", "Alt+M", "Alt+E",
                          "Alt+D", "Alt+U", "Ctrl+F7", "Ctrl+F8", "Ctrl+F9", "F1", "F12",
                          "Alt+R", "PgUp", "PgDown"})
        EXPECT_TRUE(listed.contains(QLatin1String(k))) << k << " " << listed.join(',').toStdString();
    EXPECT_TRUE(fits) << "a column of the key list is cut off";
    EXPECT_EQ(QApplication::focusWidget(), call_);
}

TEST_F(OperatorFlow, AQsoTheCheckFaultsNeedsASecondEnter) {
    band_->setCurrentText(QStringLiteral("20"));
    Keys("DL1ABC");
    EXPECT_TRUE(Result().endsWith("points")) << Result().toStdString();
    Key(Qt::Key_Escape);
    Keys("599YO9HP"); // the report typed into the call field
    EXPECT_EQ(Result(), ""); // no country, so no points to promise
    Key(Qt::Key_Return);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Result().contains("cannot resolve 599YO9HP")) << Result().toStdString();
    Key(Qt::Key_Escape);

    Keys("YO9ZZZ"); // no known exchange
    Key(Qt::Key_Space);
    Keys("599");
    Key(Qt::Key_Return);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Result().contains("holds no county")) << Result().toStdString();
    Keys(" ZZ"); // changed: judged again
    Key(Qt::Key_Return);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Result().contains("ZZ is not a county")) << Result().toStdString();
    Key(Qt::Key_Return); // the operator decides
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].received, "599 ZZ");

    Keys("YO5ZAA");
    Key(Qt::Key_Space);
    Key(Qt::Key_Return); // a known county: logged at once
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(OperatorFlow, CorrectionsAlwaysEqualAReplayOfTheFile) {
    band_->setCurrentText(QStringLiteral("20"));
    for (const char* call : {"DL1ABC", "YO5ZAA", "W1AW", "F5ABC", "JA1ABC"}) {
        Keys(QLatin1String(call));
        Key(Qt::Key_Space);
        if (!QString(call).startsWith("YO"))
            Keys("599 1");
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(Log().size(), 5u);
    LogCorrectionFlow* corrections = window_->Corrections();
    LogTableModel* model = window_->LogModel();

    // Alt+E on the last QSO: the dialog moves JA1ABC to 40 m and to another call.
    QTimer::singleShot(50, [] {
        if (auto* d = qobject_cast<QsoEditDialog*>(QApplication::activeModalWidget())) {
            d->findChild<QComboBox*>("EditBand")->setCurrentText("40");
            auto* call = d->findChild<QLineEdit*>("EditCall");
            call->setFocus();
            call->selectAll();
            QTest::keyClicks(call, "yo7zab");
            d->findChild<QLineEdit*>("EditReceived")->setText("599 AG");
            QTest::keyClick(call, Qt::Key_Return);
        }
    });
    Key(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(Log().size(), 5u);
    EXPECT_EQ(model->EntryAt(4).row.call, "YO7ZAB");
    EXPECT_EQ(model->EntryAt(4).row.dxccPrefix, "YO"); // resolved again
    EXPECT_EQ(model->EntryAt(4).row.band, "7");
    EXPECT_EQ(WindowFigures(), ScoredByQarvel());
    EXPECT_EQ(QApplication::focusWidget(), call_);

    ASSERT_TRUE(corrections->ApplyDelete(model->EntryAt(1).id)); // YO5ZAA
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(window_->findChild<QLabel*>("LogCount")->text(), "4 QSOs");
    EXPECT_EQ(WindowFigures(), ScoredByQarvel());
    const QsoRow dl = model->EntryAt(0).row;
    QsoRow moved = dl;
    moved.band = "21";
    ASSERT_TRUE(corrections->ApplyEdit(model->EntryAt(0).id, moved));
    EXPECT_EQ(WindowFigures(), ScoredByQarvel());

    // Bad edits leave the row as it was and say why.
    QStringList reported;
    zelmar::SetErrorReporter([&](const QString& text) { reported << text; });
    QsoRow empty = dl;
    empty.call = " ";
    EXPECT_FALSE(corrections->ApplyEdit(model->EntryAt(0).id, empty));
    QSqlQuery q(log_->Db());
    ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Log BEGIN "
                       "SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(corrections->ApplyEdit(model->EntryAt(0).id, dl));
    ASSERT_TRUE(q.exec("DROP TRIGGER refuse"));
    zelmar::SetErrorReporter({});
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported[0].contains("needs a call"));
    EXPECT_TRUE(reported[1].contains("disk full"));
    EXPECT_EQ(model->EntryAt(0).row.band, "21");

    // Undo takes back the band move, then the delete (YO5ZAA under its ID).
    Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(model->EntryAt(0).row.band, "14");
    Key(Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->EntryAt(1).row.call, "YO5ZAA");
    EXPECT_EQ(WindowFigures(), ScoredByQarvel());
    EXPECT_TRUE(WindowFigures().endsWith("Score: 24*(2+3)=120")) << WindowFigures().toStdString();
    // What the line said about the last QSO logged went with the changes.
    EXPECT_EQ(Result(), "");

    // Then the first correction; after it nothing is left, and only the
    // status bar says so.
    Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(model->EntryAt(4).row.call, "JA1ABC");
    const qsizetype boxes = boxes_.Texts().size();
    Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(window_->statusBar()->currentMessage(), "Nothing left to undo");
    EXPECT_EQ(boxes_.Texts().size(), boxes);
    EXPECT_EQ(QApplication::focusWidget(), call_);

    // Ctrl+F6 goes to the newest QSO, selected and in sight.
    auto* view = window_->findChild<QTableView*>("LogTable");
    view->setCurrentIndex(model->index(0, 0));
    Key(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->currentIndex().row(), 4);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(4, {}));

    // Delete from the log view asks first; refused, the QSO stays.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Log().size(), 5u);
    EXPECT_FALSE(boxes_.Texts().isEmpty());
}

// On a shared log the view's last row may be another position's QSO:
// Alt+E and Alt+D still act on this position's own newest one.
TEST_F(OperatorFlow, AltEAndAltDActOnThisPositionsOwnLastQso) {
    band_->setCurrentText(QStringLiteral("14"));
    for (const char* call : {"DL1ABC", "W1AW"}) {
        Keys(QLatin1String(call));
        Key(Qt::Key_Space);
        Keys("599 1");
        Key(Qt::Key_Return);
    }
    QsoRow other;
    other.date = "2024-03-09";
    other.time = "12:00:00";
    other.call = "JA1XYZ";
    other.band = "21";
    other.mode = "CW";
    other.position = "RUN2";
    QString error;
    qint64 id = 0;
    ASSERT_TRUE(book_->Append(other, &error, &id)) << error.toStdString();
    LogTableModel* model = window_->LogModel();
    model->Append(id, *book_->Read(id, &error));
    ASSERT_EQ(model->EntryAt(model->rowCount() - 1).row.call, "JA1XYZ");

    QString edited;
    QTimer::singleShot(50, [&edited] {
        if (auto* d = qobject_cast<QsoEditDialog*>(QApplication::activeModalWidget())) {
            edited = d->findChild<QLineEdit*>("EditCall")->text();
            d->reject();
        }
    });
    Key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edited, "W1AW");

    QString asked;
    boxes_.WhileUp([&asked] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->objectName() == "DeleteQuestion") {
                asked = box->text();
                box->done(QMessageBox::Yes);
            }
        return false;
    });
    Key(Qt::Key_D, Qt::AltModifier);
    boxes_.WhileUp({});
    EXPECT_TRUE(asked.contains("W1AW")) << asked.toStdString();
    QStringList calls;
    for (const QsoRow& r : Log())
        calls << r.call;
    calls.sort();
    EXPECT_EQ(calls, (QStringList{"DL1ABC", "JA1XYZ"}));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->EntryAt(1).row.call, "JA1XYZ");
    EXPECT_EQ(QApplication::focusWidget(), call_);
}

TEST_F(OperatorFlow, TheWindowTitleShowsASharedLogWithoutItsPassword) {
    MainWindow titled(*session_, &Countries(), *book_, station_,
                      "postgresql://station:s3cret@server:5433/contest?sslmode=require&"
                      "password=s3cret2");
    EXPECT_FALSE(titled.windowTitle().contains("s3cret")) << titled.windowTitle().toStdString();
    EXPECT_TRUE(titled.windowTitle().contains("postgresql://station@server:5433/contest?sslmode=require"))
        << titled.windowTitle().toStdString();
}

} // namespace
