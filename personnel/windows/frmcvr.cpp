/*
 * Reads identity cards one after another and shows each on a form drawn like the card. Showing the
 * dialog starts the first read: Button49Click opens the port, poll asks for a card until one
 * answers, the time runs out or the clerk stops it, and takeCard fills the labels, calls onCard
 * and arms TimerRedo for the next card. m_polling is true only while a card is waited for, and
 * m_closed keeps late timers from opening the port again. The reader belongs to the caller and
 * must outlive the dialog. Closing stores the port and time-out.
 */
#include "personnel/windows/frmcvr.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "database/database.h"
#include "kernel/inifile.h"
#include "personnel/devicesettings.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/valuelabel.h"
#include "platform/devices/idcardreader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Within this section the keys are the object names of the two combo boxes, so renaming ComboBox9
// or ComboBox11 would lose the values typed earlier.
const QString kHistoryFile = u"SysConfig"_s;
const QString kHistorySection = u"IDReaderPort"_s;

// The combo's text as a number in the range; nullopt otherwise.
std::optional<int> number(const QComboBox *c, int low, int high)
{
    // Blanks around the number are accepted, anything else is not: with the range 1 to 16, " 3 "
    // gives 3, while "17", "3a" and an empty text give nullopt.
    bool ok = false;
    const int v = c->currentText().trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

}  // namespace

TFrmCvr::TFrmCvr(IdCardReader &reader, QWidget *parent) : QDialog(parent), m_reader(reader)
{
    setObjectName(u"FrmCvr"_s);
    setWindowTitle(u"二代居民身份证阅读"_s);

    // An elapsed timer runs on regardless of changes to the system time, so setting the clock
    // during a read does not alter the time-out. The lambda holds its own copy of the already
    // started timer.
    QElapsedTimer steady;
    steady.start();
    clock = [steady] { return steady.elapsed(); };

    // the card face
    auto *card = new QFrame(this);
    card->setFrameShape(QFrame::Box);
    auto *face = new QGridLayout(card);
    auto fixed = [card](const QString &text) { return new QLabel(text, card); };
    auto value = [card](const QString &name) { return NewValueLabel(name, card); };
    LblName = value(u"LblName"_s);
    LblSex = value(u"LblSex"_s);
    LblMz = value(u"LblMz"_s);
    LblYear = value(u"LblYear"_s);
    LblMon = value(u"LblMon"_s);
    LblDay = value(u"LblDay"_s);
    LblAddr = value(u"LblAddr"_s);
    LblAddr->setWordWrap(true);
    LblID = value(u"LblID"_s);
    LblDep = value(u"LblDep"_s);
    LblVld = value(u"LblVld"_s);
    LblNew = fixed(u"最新住址"_s);
    LblNew->setObjectName(u"LblNew"_s);
    LblNewAddr = value(u"LblNewAddr"_s);
    LblNewAddr->setWordWrap(true);
    Image2 = new QLabel(card);
    Image2->setObjectName(u"Image2"_s);
    Image2->setFixedSize(102, 126);
    // The photo is stretched to the fixed size of the label, whatever its own size.
    Image2->setScaledContents(true);
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    auto *title = fixed(u"中 华 人 民 共 和 国"_s);
    auto *title2 = fixed(u"居 民 身 份 证"_s);
    for (QLabel *t : {title, title2}) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setAlignment(Qt::AlignCenter);
    }
    auto *birth = new QHBoxLayout;
    birth->addWidget(LblYear);
    birth->addWidget(fixed(u"年"_s));
    birth->addWidget(LblMon);
    birth->addWidget(fixed(u"月"_s));
    birth->addWidget(LblDay);
    birth->addWidget(fixed(u"日"_s));
    birth->addStretch();
    auto *sexNation = new QHBoxLayout;
    sexNation->addWidget(LblSex);
    sexNation->addSpacing(24);
    sexNation->addWidget(fixed(u"民 族"_s));
    sexNation->addWidget(LblMz);
    sexNation->addStretch();
    // row counts the lines of the card, and row++ stands in the last widget of each line. A line
    // added above the photo also shifts the fixed position given to Image2.
    int row = 0;
    face->addWidget(title, row++, 0, 1, 3);
    face->addWidget(title2, row++, 0, 1, 3);
    face->addWidget(fixed(u"姓 名"_s), row, 0);
    face->addWidget(LblName, row++, 1);
    face->addWidget(fixed(u"性 别"_s), row, 0);
    face->addLayout(sexNation, row++, 1);
    face->addWidget(fixed(u"出 生"_s), row, 0);
    face->addLayout(birth, row++, 1);
    face->addWidget(fixed(u"住 址"_s), row, 0, Qt::AlignTop);
    face->addWidget(LblAddr, row++, 1);
    // The photo starts at row 2, beside the name, and spans four rows: name, sex, birth and
    // address, which are rows 2 to 5. From the number in row 6 on, the values take both columns.
    face->addWidget(Image2, 2, 2, 4, 1, Qt::AlignTop);
    face->addWidget(fixed(u"公民身份号码"_s), row, 0);
    face->addWidget(LblID, row++, 1, 1, 2);
    face->addWidget(fixed(u"签发机关"_s), row, 0);
    face->addWidget(LblDep, row++, 1, 1, 2);
    face->addWidget(fixed(u"有效期限"_s), row, 0);
    face->addWidget(LblVld, row++, 1, 1, 2);
    face->addWidget(LblNew, row, 0, Qt::AlignTop);
    face->addWidget(LblNewAddr, row++, 1, 1, 2);
    face->setColumnStretch(1, 1);
    // These two stay hidden until a card with a newer address is read; takeCard switches them for
    // each card.
    LblNew->hide();
    LblNewAddr->hide();

    // the reader's settings and the commands
    ComboBox9 = new QComboBox(this);
    ComboBox9->setObjectName(u"ComboBox9"_s);
    ComboBox9->setEditable(true);
    for (int p = 1; p <= 16; ++p)
        ComboBox9->addItem(QString::number(p));
    ComboBox11 = new QComboBox(this);
    ComboBox11->setObjectName(u"ComboBox11"_s);
    ComboBox11->setEditable(true);
    // Offers 10, 15 and so on up to 60 seconds; other values from 1 to 3600 can be typed.
    for (int s = 10; s <= 60; s += 5)
        ComboBox11->addItem(QString::number(s));
    // typed values stay out of the lists; the history keeps them
    ComboBox9->setInsertPolicy(QComboBox::NoInsert);
    ComboBox11->setInsertPolicy(QComboBox::NoInsert);
    Button49 = new QPushButton(u"读身份证"_s, this);
    Button50 = new QPushButton(u"停止读卡"_s, this);
    Btnclose = new QPushButton(u"退  出"_s, this);
    // Keeps Enter in one of the combo boxes from pressing a button of the dialog.
    for (QPushButton *b : {Button49, Button50, Btnclose})
        b->setAutoDefault(false);
    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(u"端口："_s, this));
    controls->addWidget(ComboBox9);
    controls->addWidget(new QLabel(u"放卡超时时间："_s, this));
    controls->addWidget(ComboBox11);
    controls->addStretch();
    controls->addWidget(Button49);
    controls->addWidget(Button50);
    controls->addWidget(Btnclose);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    m_panel0 = new QLabel(this);
    m_panel1 = new QLabel(this);
    for (QLabel *p : {m_panel0, m_panel1}) {
        p->setFixedWidth(280);
        StatusBar1->addWidget(p);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(card, 1);
    layout->addLayout(controls);
    layout->addWidget(StatusBar1);

    TimerRedo = new QTimer(this);
    TimerRedo->setInterval(1000);
    // Fires once, a second after a card was taken. Each successful read arms it anew, so a failed
    // or stopped read ends the series until the clerk starts it again.
    TimerRedo->setSingleShot(true);
    m_pollTimer = new QTimer(this);
    // Repeats until endRead or poll stops it; between two ticks the event loop is free to handle
    // Esc and the stop button.
    m_pollTimer->setInterval(200);

    connect(Button49, &QPushButton::clicked, this, guardedSlot(this, &TFrmCvr::Button49Click));
    connect(Button50, &QPushButton::clicked, this, guardedSlot(this, &TFrmCvr::Button50Click));
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(TimerRedo, &QTimer::timeout, this, guardedSlot(this, &TFrmCvr::Button49Click));
    connect(m_pollTimer, &QTimer::timeout, this, guardedSlot(this, &TFrmCvr::poll));

    loadHistory();
    const DeviceSettings::ReaderPort stored = DeviceSettings::readReaderPort(programDb());
    // In an editable combo box this sets the text only, so a stored value is shown even when it is
    // not among the items.
    ComboBox9->setCurrentText(QString::number(stored.port));
    ComboBox11->setCurrentText(QString::number(stored.timeOut));
}

TFrmCvr::~TFrmCvr()
{
    // done has already closed the port when the dialog was ended in the usual way; this covers a
    // dialog destroyed without passing through it.
    if (!m_closed)
        m_reader.CVR_CloseComm();
}

QString TFrmCvr::statusText() const
{
    return m_panel1->text();
}

void TFrmCvr::setStatus(const QString &text)
{
    m_panel1->setText(text);
    // Painted at once, because the reader calls that often follow run on this same thread and
    // would hold back an ordinary update.
    m_panel1->repaint();
}

void TFrmCvr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden; only the first time
    // starts a read by itself.
    if (m_activated)
        return;
    m_activated = true;
    setStatus(u"等待读身份证"_s);
    // a read starts as soon as the dialog is up (a timer of the event loop,
    // so that the dialog is painted first)
    auto *activate = new QTimer(this);
    activate->setSingleShot(true);
    activate->setInterval(0);
    connect(activate, &QTimer::timeout, this, guardedSlot(this, &TFrmCvr::Button49Click));
    // The timer is needed for a single shot and removes itself after it has fired.
    connect(activate, &QTimer::timeout, activate, &QObject::deleteLater);
    activate->start();
}

void TFrmCvr::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc stops the read; it does not close the dialog
        runGuarded([this] { Button50Click(); });
        // The event is not passed on, since QDialog would answer Esc by rejecting the dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Puts the buttons and the poll timer back to rest. It neither closes the port nor touches
// TimerRedo; both are left to the caller, and it does no harm when no read is running.
void TFrmCvr::endRead()
{
    m_polling = false;
    m_pollTimer->stop();
    Button49->setEnabled(true);
    Btnclose->setEnabled(true);
}

// Serves the button, the first start after showing and TimerRedo alike, so it has to cope with
// being called at a moment when no read may begin.
void TFrmCvr::Button49Click()
{
    if (m_polling || m_closed)
        return;
    // When the clerk presses the button during the pause after a card, the pending restart is
    // dropped, as this call takes its place.
    TimerRedo->stop();
    Button49->setEnabled(false);
    Btnclose->setEnabled(false);
    const std::optional<int> port = number(ComboBox9, 1, 16);
    // an unreadable time-out waits the shortest time offered
    const int timeOut = number(ComboBox11, 1, 3600).value_or(10);
    // The port number is passed with 1000 added, so port 3 is opened as 1003. Without a valid
    // number the reader is not asked at all, and both cases end with the same message.
    if (!port || m_reader.CVR_InitComm(1000 + *port) != 1) {
        setStatus(u"打开端口出错"_s);
        endRead();
        m_reader.CVR_CloseComm();
        return;
    }
    const qint32 id = m_reader.GetManuID();
    setStatus(u"请放卡，按 Esc 键停止读卡！ ，ID:"_s + QString::number(id));
    m_start = clock();
    // The box holds seconds and clock() gives milliseconds: 30 becomes 30000.
    m_limit = qint64(timeOut) * 1000;
    m_polling = true;
    // The first try is made at once, so a card already lying on the reader need not wait for the
    // first tick. That try may finish the read, which is why the timer is started only if
    // m_polling still holds.
    poll();
    if (m_polling)
        m_pollTimer->start();
}

void TFrmCvr::poll()
{
    if (!m_polling)
        return;
    if (m_reader.CVR_Authenticate() == 1) {
        // The waiting is over before the content is read, so no further tick can ask the reader
        // for a card while this one is being dealt with.
        m_polling = false;
        m_pollTimer->stop();
        const int r = m_reader.CVR_Read_Content(1);
        // The port can be closed now because takeCard works from the files in the reader's work
        // folder and no longer needs the device.
        m_reader.CVR_CloseComm();
        if (r == 1) {
            // takeCard calls endRead on each of its paths, so only the failure branch has to do it
            // here.
            takeCard();
        } else {
            setStatus(u"读基本信息出错"_s);
            endRead();
        }
        return;
    }
    // The time is looked at only after a try without a card, so a card laid down at the last
    // moment is still read. With a limit of 10000, a try at exactly 10000 goes on waiting and the
    // next one ends the read.
    if (clock() - m_start > m_limit) {
        setStatus(u"放卡超时"_s);
        endRead();
        m_reader.CVR_CloseComm();
    }
}

// Also of use between two reads: with no polling under way the port is already closed, and what
// remains is to cancel the restart that TimerRedo has pending.
void TFrmCvr::Button50Click()
{
    if (m_polling) {
        setStatus(u"用户已取消读卡"_s);
        m_reader.CVR_CloseComm();
    }
    endRead();
    TimerRedo->stop();
}

void TFrmCvr::takeCard()
{
    setStatus(u"读卡资料成功"_s);
    const QDir folder(m_reader.workFolder());
    const auto fields = IdCardText::readFile(folder.filePath(u"wz.txt"_s));
    // TimerRedo is not armed on this path, so the clerk has to start the next read.
    if (!fields) {
        // the reader said yes but left no usable text
        setStatus(u"读基本信息出错"_s);
        endRead();
        return;
    }
    // The card text holds only a code for the nation; its name is looked up in a separate file and
    // stays empty when that file is not found.
    const QString nations = DeviceSettings::nationFile(folder.path());
    const QString nation = nations.isEmpty() ? QString()
                                             : IdCardText::nationName(IniFile(nations), fields->nationCode);
    const IdCardText::Card c = IdCardText::card(*fields, nation);
    LblName->setText(fields->name);
    LblSex->setText(c.sex);
    LblMz->setText(c.nation);
    LblYear->setText(c.birthYear);
    LblMon->setText(c.birthMonth);
    LblDay->setText(c.birthDay);
    LblAddr->setText(fields->address);
    LblID->setText(fields->idNumber);
    LblDep->setText(fields->authority);
    LblVld->setText(c.validity);
    LblNewAddr->setText(fields->newAddress);
    // Set for every card, so the newer address of one card does not stay visible beside the data
    // of the next.
    LblNew->setVisible(c.showNewAddress);
    LblNewAddr->setVisible(c.showNewAddress);

    const QString photoFile = folder.filePath(u"zp.bmp"_s);
    // An empty path gives a null pixmap, so a card without a photo clears the picture of the card
    // before it.
    const QPixmap photo(QFileInfo::exists(photoFile) ? photoFile : QString());
    Image2->setPixmap(photo);
    CardPhotoLoaded = !photo.isNull();
    // The photo path is passed on only if the picture could really be loaded; an existing but
    // unreadable file reaches the receiver as an empty path.
    if (onCard)
        onCard(c, CardPhotoLoaded ? photoFile : QString());
    QApplication::beep();
    setStatus(u"身份信息显示完毕"_s);
    endRead();
    // onCard is outside code and may have closed the dialog; the timer must not start another read
    // then.
    if (!m_closed)
        TimerRedo->start();
}

// Accepting, rejecting and the window's close box all come through here, so this is the one place
// to stop the timers, release the port and store the settings. m_closed lets that happen once,
// even if done is called again.
void TFrmCvr::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        m_polling = false;
        m_pollTimer->stop();
        TimerRedo->stop();
        m_reader.CVR_CloseComm();
        // only numbers the reader can use are kept
        DeviceSettings::ReaderPort r = DeviceSettings::readReaderPort(programDb());
        // An entry out of range leaves the stored value in force: with "99" typed as the port, the
        // earlier port is written back.
        r.port = number(ComboBox9, 1, 16).value_or(r.port);
        r.timeOut = number(ComboBox11, 1, 3600).value_or(r.timeOut);
        runGuarded([&] { DeviceSettings::writeReaderPort(programDb(), r); });
        saveHistory();
    }
    QDialog::done(result);
}

// The values typed into the two combos before, offered again after the
// fixed items.
void TFrmCvr::loadHistory()
{
    // Values already in the list are passed over, so a stored number that equals a fixed item is
    // not offered twice.
    const IniFile ini(ConfigPaths::configFile(kHistoryFile));
    for (QComboBox *c : {ComboBox9, ComboBox11})
        for (const QString &t : ini.readString(kHistorySection, c->objectName(), QString()).split(u',', Qt::SkipEmptyParts))
            if (c->findText(t) < 0)
                c->addItem(t);
}

void TFrmCvr::saveHistory()
{
    IniFile ini(ConfigPaths::configFile(kHistoryFile));
    bool changed = false;
    for (QComboBox *c : {ComboBox9, ComboBox11}) {
        const QString t = c->currentText().trimmed();
        // The same ranges as in done, so the history takes in only values that can also be stored
        // as settings.
        const bool usable = c == ComboBox9 ? bool(number(c, 1, 16)) : bool(number(c, 1, 3600));
        // Fixed items and values loaded from the history are both in the list already and are not
        // saved again. The comparison is by text: "03" is a valid port but differs from the item
        // "3", so it would be kept.
        if (!usable || c->findText(t) >= 0)
            continue;
        // The stored list is read again and extended: "7,12" and a newly typed 33 become
        // "7,12,33". A usable text is a plain number, so it can hold no comma that would split it
        // later.
        QStringList typed = ini.readString(kHistorySection, c->objectName(), QString()).split(u',', Qt::SkipEmptyParts);
        typed << t;
        ini.writeString(kHistorySection, c->objectName(), typed.join(u','));
        changed = true;
    }
    // The file is left untouched when neither box brought anything new.
    if (changed)
        ini.save();
}

// The editor may be null; the cards are then only shown. The result tells whether the card last
// taken had a photo that could be loaded.
bool ReadIdCardForEditor(TFrmPerson_ad *editor, IdCardReader &reader)
{
    TFrmCvr dlg(reader, editor);
    if (editor) {
        // Runs for each card while the dialog is open, so a second card overwrites the fields the
        // first one filled. The captured editor is also the dialog's parent and has to live until
        // exec returns.
        dlg.onCard = [editor](const IdCardText::Card &card, const QString &photoFile) {
            const QVariantMap columns = card.personColumns();
            for (auto it = columns.cbegin(); it != columns.cend(); ++it)
                editor->setFieldValue(it.key(), it.value());
            if (IdPhotoAsPersonPhoto && !photoFile.isEmpty()) {
                // Loaded again from the file at its own size and scaled to the editor's picture in
                // proportion, unlike the stretched copy in this dialog.
                const QPixmap photo(photoFile);
                editor->Image1->setPixmap(
                    photo.scaled(editor->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                editor->Image1->show();
            }
        };
    }
    dlg.exec();
    return dlg.CardPhotoLoaded;
}
