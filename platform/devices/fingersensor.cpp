#include "platform/devices/fingersensor.h"

#include <QByteArray>

#include <cstring>
#include <type_traits>

namespace {

// A text the library writes into a buffer, asked again with room enough
// when the first buffer was too small.
template <typename Fn>
QByteArray fetchText(Fn fn)
{
    // fn returns the text length without the NUL, so only n below the buffer size counts as
    // complete. A length of 1500 fails the first round, and the second runs with 1501 bytes. A
    // negative length, or a text that still does not fit, gives an empty result.
    QByteArray buf(1024, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int n = fn(buf.data(), int(buf.size()));
        if (n < 0)
            return {};
        if (n < buf.size())
            return buf.left(n);
        buf.resize(n + 1);
        buf.fill('\0');
    }
    return {};
}

}  // namespace

std::unique_ptr<FingerprintLibrary> FingerprintLibrary::load(const QString &libraryPath, QString *error)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<FingerprintLibrary> s(new FingerprintLibrary);
    s->m_lib.setFileName(libraryPath);
    if (!s->m_lib.load()) {
        if (error)
            *error = s->m_lib.errorString();
        return nullptr;
    }
    Calls &c = s->m_calls;
    auto get = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(s->m_lib.resolve(name));
        return int(fn != nullptr);  // every call is looked up, hence & and not &&
    };
    const bool all = 0 != (get(c.init, "fpe_init") & get(c.sensorSn, "fpe_sensor_sn") & get(c.beginEnroll, "fpe_begin_enroll")
                     & get(c.cancelEnroll, "fpe_cancel_enroll") & get(c.isRegister, "fpe_is_register")
                     & get(c.poll, "fpe_poll") & get(c.templ, "fpe_template") & get(c.image, "fpe_image")
                     & get(c.convert, "fpe_convert") & get(c.end, "fpe_end"));
    if (!all) {
        if (error)
            *error = libraryPath + QStringLiteral(": fpe_init ... fpe_end");
        // The resolved pointers are dead after this. The object is destroyed on return, and its
        // destructor calls none of them because m_running is still false.
        s->m_lib.unload();
        return nullptr;
    }
    // Only the interval is set here; initEngine() starts the timer once the engine is ready.
    s->m_timer.setInterval(50);
    connect(&s->m_timer, &QTimer::timeout, s.get(), &FingerprintLibrary::pollEvents);
    return s;
}

FingerprintLibrary::~FingerprintLibrary()
{
    endEngine();
}

int FingerprintLibrary::initEngine()
{
    const int r = m_calls.init(SensorIndex);
    // Any answer but Ready leaves the timer off and the guarded calls inactive; the code goes back
    // to the caller unchanged.
    m_running = r == Ready;
    if (m_running)
        m_timer.start();
    return r;
}

QString FingerprintLibrary::SensorSN() const
{
    return QString::fromLatin1(fetchText([this](char *b, int n) { return m_calls.sensorSn(b, n); }));
}

bool FingerprintLibrary::IsRegister() const
{
    return m_running && m_calls.isRegister() == 1;
}

void FingerprintLibrary::cancelEnroll()
{
    if (m_running)
        m_calls.cancelEnroll();
}

void FingerprintLibrary::beginEnroll()
{
    if (m_running)
        m_calls.beginEnroll(EnrollCount);
}

QString FingerprintLibrary::enrolledTemplate() const
{
    if (!m_running)
        return {};
    return QString::fromLatin1(fetchText([this](char *b, int n) { return m_calls.templ(b, n); }));
}

QImage FingerprintLibrary::lastImage() const
{
    if (!m_running)
        return {};
    int width = 0, height = 0;
    // A null buffer of size 0 asks for the dimensions alone. The 4096 limit also keeps width *
    // height within int: at most 16,777,216 bytes.
    if (m_calls.image(nullptr, 0, &width, &height) < 0 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return {};
    QImage image(width, height, QImage::Format_Grayscale8);
    QByteArray grey(width * height, '\0');
    // The engine may have captured another image since the first call; if its size differs, the
    // rows would not fit this buffer, so the image is dropped.
    if (m_calls.image(reinterpret_cast<unsigned char *>(grey.data()), int(grey.size()), &width, &height) < 0
        || width != image.width() || height != image.height())
        return {};
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: a width of 90
    // takes 92 bytes there but 90 in grey.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), grey.constData() + y * width, size_t(width));
    return image;
}

// May be called repeatedly, and the destructor calls it too: m_running ensures that fpe_end runs
// once for each successful start.
void FingerprintLibrary::endEngine()
{
    m_timer.stop();
    if (m_running)
        m_calls.end();
    m_running = false;
}

QString FingerprintLibrary::convertTemplate(const QString &engineTemplate)
{
    // Held in a local so that the pointer passed to the engine stays valid through both attempts
    // of fetchText.
    const QByteArray in = engineTemplate.toLatin1();
    return QString::fromLatin1(
        fetchText([&](char *b, int n) { return m_calls.convert(in.constData(), b, n); }));
}

// Handles at most 16 events per tick, leaving the rest for the next one so the event loop is not
// held up. m_running is tested before each poll because a slot may have called endEngine().
void FingerprintLibrary::pollEvents()
{
    // a burst of presses is signalled at once; the dialog may end the
    // engine from inside a signal
    for (int i = 0; i < 16 && m_running; ++i) {
        int value = 0;
        switch (m_calls.poll(&value)) {
        case 1:
            Q_EMIT imageReceived();
            break;
        case 2:
            Q_EMIT featureInfo(value);
            break;
        case 3:
            Q_EMIT enrolled(value == 1);
            break;
        default:
            return;
        }
    }
}

// ------------------------------------------------------------------ fake ---

int FakeFingerprintSensor::initEngine()
{
    ended = false;
    return initResult;
}

void FakeFingerprintSensor::cancelEnroll()
{
    ++cancels;
    m_registering = false;
    m_good = 0;
}

void FakeFingerprintSensor::beginEnroll()
{
    m_registering = true;
    m_good = 0;
}

void FakeFingerprintSensor::endEngine()
{
    ended = true;
    m_registering = false;
}

void FakeFingerprintSensor::press(int quality)
{
    m_image = QImage(80, 100, QImage::Format_Grayscale8);
    m_image.fill(quality == 0 ? 64 : 200);
    Q_EMIT imageReceived();
    Q_EMIT featureInfo(quality);
    // Checked after the signals, so a slot that cancels or begins an enrolment already affects
    // this press. With EnrollCount 3, the qualities 0, 1, 0, 0 complete on the fourth press.
    if (!m_registering || quality != 0)
        return;
    if (++m_good < EnrollCount)
        return;
    // Reset before enrolled() is emitted, so a slot can begin the next enrolment at once.
    m_registering = false;
    m_good = 0;
    const bool ok = !failEnrolment;
    // The failure applies to one enrolment only, and it also clears the stored template.
    failEnrolment = false;
    m_template = ok ? nextTemplate : QString();
    Q_EMIT enrolled(ok);
}

QString FakeFingerprintSensor::convertTemplate(const QString &engineTemplate)
{
    if (engineTemplate.isEmpty())
        return {};
    // For example, "abc" becomes "ZK:abc" and then "Wks6YWJj".
    return QString::fromLatin1(("ZK:" + engineTemplate.toUtf8()).toBase64());
}
