/*
 * Enrols, deletes, saves and loads the finger templates of one person through a desktop sensor.
 * The constructor starts the sensor engine and connects its signals; a click on a finger without a
 * template starts an enrolment of three presses, and from then on the signals drive the work: an
 * image redraws the picture, a quality report counts the press, and the final result is converted
 * and stored. Button colours show which fingers have a template, while the finger buttons set
 * m_current and the menu works on m_menuFinger. The engine must be ended before the sensor goes,
 * which done() does, or the destructor if done() never ran.
 */
#include "personnel/windows/frmenrollzwy.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "database/dberror.h"
#include "personnel/devicesettings.h"
#include "platform/devices/fingersensor.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct FingerButton {
    const char16_t *name;
    const char16_t *caption;
};
// by index: across the hands from the left little finger to the right one
const FingerButton kButtons[FingerTemplates::kFingers] = {
    {u"BtnL1", u"左小指"}, {u"BtnL2", u"左无名指"}, {u"BtnL3", u"左中指"}, {u"BtnL4", u"左食指"},
    {u"BtnL5", u"左拇指"}, {u"BtnR5", u"右拇指"},   {u"BtnR4", u"右食指"}, {u"BtnR3", u"右中指"},
    {u"BtnR2", u"右无名指"}, {u"BtnR1", u"右小指"},
};

// The three pictures of a finger: not enrolled, enrolled, being enrolled.
QString lookStyle(TfrmEnrollZWY::Look look)
{
    switch (look) {
    case TfrmEnrollZWY::Look::G:
        return u"background-color: #40b040; color: white;"_s;
    case TfrmEnrollZWY::Look::Y:
        return u"background-color: #f0d000;"_s;
    case TfrmEnrollZWY::Look::B:
        break;
    }
    // Look::B leaves the switch to reach this grey, which also gives a value outside the enum a
    // defined style.
    return u"background-color: #c8c8c8;"_s;
}

// Passed to the calls that read templates, here and in markEnrolled(), fingerClick() and
// saveFingerToFile(); the calls that store or clear take no such rule.
PersonScope::Hidden hidden()
{
    return PersonScope::hiddenRule();
}

// The window whose button opens the dialog, and whose rights it keeps.
const QString kPersonListCaption = u"人事档案"_s;

}  // namespace

TfrmEnrollZWY::TfrmEnrollZWY(FingerprintSensor &sensor, const FingerTemplates::Person &person, QWidget *parent)
    : QDialog(parent), m_sensor(sensor), m_person(person)
{
    setObjectName(u"frmEnrollZWY"_s);
    setWindowTitle(u"指纹管理"_s);

    // One menu serves all the finger buttons, so its actions carry no finger of their own and rely
    // on m_menuFinger.
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(u"保存该手指指纹为文件"_s);
    N2 = PopupMenu1->addAction(u"删除该手指的指纹"_s);
    N3 = PopupMenu1->addAction(u"删除当前用户所有指纹"_s);
    N4 = PopupMenu1->addAction(u"从文件加载指纹给当前用户"_s);
    connect(N1, &QAction::triggered, this, guardedSlot(this, &TfrmEnrollZWY::saveFingerToFile));
    connect(N2, &QAction::triggered, this, guardedSlot(this, &TfrmEnrollZWY::deleteFinger));
    connect(N3, &QAction::triggered, this, guardedSlot(this, &TfrmEnrollZWY::deleteAllFingers));
    connect(N4, &QAction::triggered, this, guardedSlot(this, &TfrmEnrollZWY::loadFingerFromFile));

    auto *hands = new QGridLayout;
    for (int n = 0; n < FingerTemplates::kFingers; ++n) {
        auto *b = new QPushButton(QString::fromUtf16(kButtons[n].caption), this);
        b->setObjectName(QString::fromUtf16(kButtons[n].name));
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press a
        // finger button and start an enrolment.
        b->setAutoDefault(false);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QPushButton::clicked, this, [this, n] { runGuarded([this, n] { fingerClick(n); }); });
        connect(b, &QWidget::customContextMenuRequested, this, [this, n, b](const QPoint &at) {
            // Set before the menu opens: popup() returns at once and the action fires later, when
            // only m_menuFinger still tells which button was meant.
            setMenuFinger(n);
            PopupMenu1->popup(b->mapToGlobal(at));
        });
        fingerButtons[size_t(n)] = b;
        // both hands side by side, the thumbs in the middle
        hands->addWidget(b, 0, n < 5 ? n : n + 1);
    }
    // Indexes 0-4 sit in columns 0-4 and indexes 5-9 in columns 6-10, so column 5 holds no button
    // and its minimum width is the gap between the thumbs.
    hands->setColumnMinimumWidth(5, 16);

    Label1 = new QLabel(u"请选择手指登记指纹"_s, this);
    Label2 = new QLabel(this);
    Label2->hide();
    LblUser = new QLabel(this);
    auto *presses = new QHBoxLayout;
    for (size_t i = 0; i < shapes.size(); ++i) {
        auto *s = new QLabel(this);
        s->setObjectName(u"Shape%1"_s.arg(i + 1));
        s->setFixedSize(24, 24);
        s->setFrameShape(QFrame::Box);
        // Without this a QLabel does not paint its Window colour, and fillShape() would change the
        // palette with nothing to see.
        s->setAutoFillBackground(true);
        s->hide();
        shapes[i] = s;
        presses->addWidget(s);
    }
    presses->addWidget(Label2);
    presses->addStretch();
    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    Image2->setFixedSize(160, 200);
    Image2->setFrameShape(QFrame::Box);
    Image2->hide();
    CheckBox1 = new QCheckBox(u"胁迫指纹"_s, this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(this);
    StatusBar1->addWidget(m_status, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(LblUser);
    left->addLayout(hands);
    left->addWidget(Label1);
    left->addLayout(presses);
    left->addWidget(CheckBox1);
    left->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(Image2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(Memo1);
    layout->addWidget(StatusBar1);

    chooseSaveFile = [](QWidget *owner, const QString &name) {
        return QFileDialog::getSaveFileName(owner, u"保存该手指指纹为文件"_s, name);
    };
    chooseOpenFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, u"从文件加载指纹给当前用户"_s);
    };

    // Connected before initEngine(), so a signal sent while the engine starts already finds its
    // handler.
    connect(&m_sensor, &FingerprintSensor::imageReceived, this, [this] { runGuarded([this] { imageReceived(); }); });
    connect(&m_sensor, &FingerprintSensor::featureInfo, this,
            [this](int quality) { runGuarded([this, quality] { featureInfo(quality); }); });
    connect(&m_sensor, &FingerprintSensor::enrolled, this,
            [this](bool success) { runGuarded([this, success] { enrolled(success); }); });

    m_sensor.SensorIndex = 0;
    // A failed start only changes the status text. The dialog stays usable, because showing,
    // deleting, saving and loading templates work on the database and files.
    switch (m_sensor.initEngine()) {
    case FingerprintSensor::Ready:
        setStatus(u"指纹仪初始化成功"_s + u"    S/N: "_s + m_sensor.SensorSN());
        break;
    case FingerprintSensor::DriverFailed:
        setStatus(u"指纹识别驱动程序加载失败"_s);
        break;
    case FingerprintSensor::NoSensor:
        setStatus(u"没有连接指纹识别仪"_s);
        break;
    case FingerprintSensor::NoSuchSensor:
        setStatus(u"属性SensorIndex指定的指纹仪不存在"_s);
        break;
    default:
        setStatus(u"指纹识别驱动程序加载失败"_s);
        break;
    }
    LblUser->setText(u"用户："_s + m_person.name + u"\t  考勤登记号："_s + m_person.fingerNo);
    // enrolling, deleting and loading write the person row: the person
    // list's edit right; saving a template to a file does not write
    m_canEdit = LoadWindowRights(kPersonListCaption).edit;
    for (QAction *a : {N2, N3, N4})
        a->setEnabled(m_canEdit);
    // Every button gets its grey base first, since markEnrolled() only turns buttons green and
    // never turns one back.
    for (int n = 0; n < FingerTemplates::kFingers; ++n)
        setLook(n, Look::B);
    markEnrolled();
}

// Covers a dialog destroyed without passing through done(). The sensor is held by reference, so it
// has to outlive the dialog for these calls to be valid.
TfrmEnrollZWY::~TfrmEnrollZWY()
{
    if (!m_engineEnded) {
        if (m_sensor.IsRegister())
            m_sensor.cancelEnroll();
        m_sensor.endEngine();
    }
}

QString TfrmEnrollZWY::statusText() const
{
    return m_status->text();
}

void TfrmEnrollZWY::setStatus(const QString &text)
{
    m_status->setText(text);
}

bool TfrmEnrollZWY::shapeFilled(int i) const
{
    return m_filled[size_t(i)];
}

// Keeps the state twice: the flag answers shapeFilled(), the palette is what the user sees. An
// unfilled shape takes the dialog's own background, so only its frame shows.
void TfrmEnrollZWY::fillShape(int i, bool filled)
{
    m_filled[size_t(i)] = filled;
    QPalette p = shapes[size_t(i)]->palette();
    p.setColor(QPalette::Window, filled ? QColor(Qt::white) : palette().color(QPalette::Window));
    shapes[size_t(i)]->setPalette(p);
}

// m_looks is more than a record for callers: loadFingerFromFile() reads it to tell whether the
// finger is being enrolled.
void TfrmEnrollZWY::setLook(int finger, Look look)
{
    m_looks[size_t(finger)] = look;
    fingerButtons[size_t(finger)]->setStyleSheet(lookStyle(look));
}

// Leaves fingers without a template as they are, so the caller decides their colour beforehand.
void TfrmEnrollZWY::markEnrolled()
{
    const auto marks = FingerTemplates::enrolled(programDb(), m_person, hidden());
    for (int n = 0; n < FingerTemplates::kFingers; ++n)
        if (marks[size_t(n)])
            setLook(n, Look::G);
}

// A finger that has a template is only offered for deletion; enrolling it anew takes a second
// click once it is empty.
void TfrmEnrollZWY::fingerClick(int finger)
{
    // The finger buttons stay enabled without the edit right, unlike the menu's N2-N4, so the
    // click itself has to be refused here.
    if (!m_canEdit)
        return;
    m_current = finger;
    if (!FingerTemplates::templateText(programDb(), m_person, finger, hidden()).isNull()) {
        if (Msg::confirm(u"这个手指已经有指纹了，要删除该指纹吗?"_s)) {
            FingerTemplates::clear(programDb(), m_person, finger);
            setLook(finger, Look::B);
        }
        return;
    }
    m_counter = 1;
    // Turning the others grey also clears the yellow of an enrolment broken off by this click.
    // markEnrolled() then restores the green ones, and the chosen finger, just found without a
    // template, stays yellow.
    for (int n = 0; n < FingerTemplates::kFingers; ++n)
        setLook(n, n == finger ? Look::Y : Look::B);
    markEnrolled();
    Label1->setText(u"请水平按压手指"_s);
    Label2->setText(u"剩余次数：3"_s);
    Label2->show();
    Image2->show();
    for (size_t i = 0; i < shapes.size(); ++i) {
        fillShape(int(i), false);
        shapes[i]->show();
    }
    // the duress box changes nothing of the enrolment
    m_sensor.cancelEnroll();
    // Must agree with the three shapes and with the 3 in featureInfo(); changing one alone would
    // put the display out of step with the sensor. It is set before beginEnroll(), after any
    // earlier enrolment was cancelled.
    m_sensor.EnrollCount = 3;
    m_sensor.beginEnroll();
    // From here on featureInfo() and enrolled() act on the sensor's signals; while the flag is
    // false they return at once.
    m_enrolling = true;
    setStatus(u"开始登记指纹"_s);
}

// Does not look at m_enrolling, so the picture follows the sensor at any time, though Image2 stays
// hidden until the first enrolment starts. A null image gives a blank white canvas.
void TfrmEnrollZWY::imageReceived()
{
    const QImage image = m_sensor.lastImage();
    QPixmap canvas(Image2->size());
    canvas.fill(Qt::white);
    if (!image.isNull()) {
        QPainter p(&canvas);
        // The image is stretched to this rectangle without keeping its proportions. With Image2 at
        // 160 x 200 it becomes 135 x 175, with a white margin of 10 at the left and top and 15 at
        // the right and bottom.
        p.drawImage(QRect(10, 10, canvas.width() - 25, canvas.height() - 25), image);
    }
    Image2->setPixmap(canvas);
}

void TfrmEnrollZWY::featureInfo(int quality)
{
    if (!m_enrolling)
        return;
    // Zero is the one accepted value. A rejected press changes the prompt only, so the count and
    // the shapes stay where they were.
    if (quality != 0) {
        Label1->setText(u"指纹质量不合格！"_s);
        return;
    }
    Label1->setText(u"请水平按压手指"_s);
    // m_counter is the number of the press just accepted: at 1 the text says 2 left and the first
    // shape fills, at 2 it says 1, at 3 it says 0 and the last shape fills.
    Label2->setText(u"剩余次数："_s + QString::number(3 - m_counter));
    Label2->show();
    fillShape(m_counter - 1, true);
    // Going back to 1 after 3 keeps m_counter - 1 within the three shapes even if another good
    // press is reported before the enrolment ends.
    m_counter = m_counter >= 3 ? 1 : m_counter + 1;
}

void TfrmEnrollZWY::enrolled(bool success)
{
    if (!m_enrolling)
        return;
    // Cleared before the message boxes below, which run an event loop: a further result arriving
    // meanwhile is ignored.
    m_enrolling = false;
    if (!m_canEdit)
        return;
    const int finger = m_current;
    // An empty string stands for both failures, an enrolment the sensor rejected and a template
    // that could not be converted, so one branch handles them.
    const QString converted = success ? m_sensor.convertTemplate(m_sensor.enrolledTemplate()) : QString();
    if (converted.isEmpty()) {
        setStatus(u"指纹登记失败"_s);
        setLook(finger, Look::B);
        Msg::warning(u"指纹登记失败"_s);
        return;
    }
    // Stored before anything reports success: if this throws, the button does not turn green and
    // no success text appears.
    FingerTemplates::store(programDb(), m_person, finger, converted);
    Memo1->appendPlainText(converted);
    setLook(finger, Look::G);
    setStatus(u"指纹登记成功！"_s);
    Msg::warning(u"指纹登记成功！"_s);
}

// Takes the template from the database, not from Memo1, which holds just those enrolled since the
// dialog opened.
void TfrmEnrollZWY::saveFingerToFile()
{
    const int n = m_menuFinger;
    const QString text = FingerTemplates::templateText(programDb(), m_person, n, hidden());
    if (text.isNull()) {
        Msg::error(u"该手指没有录入指纹，不能继续!"_s);
        return;
    }
    const QString file = chooseSaveFile(this, u"指纹"_s);
    if (file.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing file as it was.
    QSaveFile f(file);
    const QByteArray bytes = FingerTemplates::toFile(text);
    // The order matters: nothing is written unless the file opened, and a short write counts as a
    // failure and prevents the commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw DbError(u"保存指纹文件失败: "_s + f.errorString());
}

// Works on the finger the menu was opened on, which need not be the one last clicked.
void TfrmEnrollZWY::deleteFinger()
{
    if (!m_canEdit)
        return;
    const int n = m_menuFinger;
    FingerTemplates::column(n);
    if (!Msg::confirm(u"确定要删除该手指的指纹吗?"_s))
        return;
    FingerTemplates::clear(programDb(), m_person, n);
    setLook(n, Look::B);
}

void TfrmEnrollZWY::deleteAllFingers()
{
    if (!m_canEdit)
        return;
    if (!Msg::confirm(u"确定要删除当前用户所有指纹吗?"_s))
        return;
    FingerTemplates::clearAll(programDb(), m_person);
    for (int n = 0; n < FingerTemplates::kFingers; ++n)
        setLook(n, Look::B);
}

void TfrmEnrollZWY::loadFingerFromFile()
{
    if (!m_canEdit)
        return;
    const int n = m_menuFinger;
    FingerTemplates::column(n);
    const QString file = chooseOpenFile(this);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(u"读取指纹文件失败: "_s + f.errorString());
    // a template is small: read a little more than the largest allowed
    const QByteArray content = f.read(FingerTemplates::kMaxTemplateBytes + 64);
    // fromFile() returns no value for content it refuses and puts the text to show in reason;
    // nothing is stored then.
    QString reason;
    const auto text = FingerTemplates::fromFile(content, &reason);
    if (!text) {
        Msg::error(reason);
        return;
    }
    FingerTemplates::store(programDb(), m_person, n, *text);
    // A finger being enrolled keeps its yellow, because the enrolment is still running and
    // enrolled() will set the final colour.
    if (m_looks[size_t(n)] != Look::Y)
        setLook(n, Look::G);
}

// accept(), reject() and closing the window all come through here, so the engine stops before
// exec() returns. The flag keeps a second call and the destructor from ending it again.
void TfrmEnrollZWY::done(int result)
{
    if (!m_engineEnded) {
        m_engineEnded = true;
        if (m_sensor.IsRegister())
            m_sensor.cancelEnroll();
        m_sensor.endEngine();
    }
    QDialog::done(result);
}

// Both checks come before the dialog is built, since its constructor already starts the sensor
// engine. An unknown person ends the call without a message.
void ShowFingerprintEnrol(QWidget *parent, qint64 issue, FingerprintSensor &sensor)
{
    const auto person = FingerTemplates::person(programDb(), issue);
    if (!person)
        return;
    if (person->fingerNo.isEmpty()) {
        Msg::error(u"该员工没有考勤登记号，不能登记指纹!"_s);
        return;
    }
    TfrmEnrollZWY dlg(sensor, *person, parent);
    dlg.exec();
}

void ShowFingerprintEnrol(QWidget *parent, qint64 issue)
{
    // Owned here for the whole call, so it outlives the dialog, which is created and destroyed
    // inside the other overload.
    const std::unique_ptr<FingerprintSensor> sensor = DeviceSettings::openFingerprintSensor();
    ShowFingerprintEnrol(parent, issue, *sensor);
}
