#pragma once

// The desktop fingerprint sensor with its engine, as the enrolment dialog
// uses it: initialise, enrol one finger with a number of presses, hand over
// the enrolled template as text and the last captured image, and convert a
// template into the text form the attendance terminals take.
//
// The engine tells what happens through the signals: imageReceived when a
// press was captured, featureInfo once per press (quality 0: acceptable) and
// enrolled once the presses are complete.
//
// The real engine is a library loaded at run time from a configured path;
// without one the program uses a sensor whose driver does not load, and
// tests use the fake sensor.

#include <QImage>
#include <QLibrary>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class FingerprintSensor : public QObject {
    Q_OBJECT
public:
    // What initEngine() answers.
    enum InitResult { Ready = 0, DriverFailed = 1, NoSensor = 2, NoSuchSensor = 3 };

    using QObject::QObject;

    int SensorIndex = 0;   // the sensor to use, set before initEngine()
    int EnrollCount = 3;   // presses per finger, set before beginEnroll()

    virtual int initEngine() = 0;
    virtual QString SensorSN() const = 0;
    // True while an enrolment is in progress.
    virtual bool IsRegister() const = 0;
    virtual void cancelEnroll() = 0;
    virtual void beginEnroll() = 0;
    // The last enrolled template as text.
    virtual QString enrolledTemplate() const = 0;
    // The last captured image (null when none).
    virtual QImage lastImage() const = 0;
    virtual void endEngine() = 0;
    // The engine's template in the terminals' text form; empty when it
    // cannot be converted.
    virtual QString convertTemplate(const QString &engineTemplate) = 0;

Q_SIGNALS:
    void imageReceived();
    void featureInfo(int quality);
    void enrolled(bool success);
};

// No engine: the driver does not load.
class NoFingerprintSensor final : public FingerprintSensor {
    Q_OBJECT
public:
    using FingerprintSensor::FingerprintSensor;
    int initEngine() override { return DriverFailed; }
    QString SensorSN() const override { return {}; }
    bool IsRegister() const override { return false; }
    void cancelEnroll() override {}
    void beginEnroll() override {}
    QString enrolledTemplate() const override { return {}; }
    QImage lastImage() const override { return {}; }
    void endEngine() override {}
    QString convertTemplate(const QString &) override { return {}; }
};

// The engine library loaded with dlopen. It exports, with C linkage:
//     int  fpe_init(int sensor_index);          // InitResult
//     int  fpe_sensor_sn(char *buf, int size);  // NUL-terminated, its length
//     void fpe_begin_enroll(int presses);
//     void fpe_cancel_enroll(void);
//     int  fpe_is_register(void);               // 1 while enrolling
//     int  fpe_poll(int *value);                // 0 nothing, 1 image captured,
//                                               // 2 press evaluated (*value =
//                                               // quality), 3 enrolment over
//                                               // (*value = 1 success)
//     int  fpe_template(char *buf, int size);   // the enrolled template as
//                                               // text, its length
//     int  fpe_image(unsigned char *grey, int size, int *width, int *height);
//                                               // last image, 8-bit grey rows
//     int  fpe_convert(const char *tmpl, char *out, int size);
//                                               // terminal form, its length
//                                               // (< 0: cannot convert)
//     void fpe_end(void);
// Texts are Latin-1. A length not smaller than the buffer means the buffer
// was too small: the call is made again with room for it. The engine's
// events are fetched with fpe_poll every 50 ms while it is initialised.
class FingerprintLibrary final : public FingerprintSensor {
    Q_OBJECT
public:
    // nullptr, with the reason in *error, when the file does not load or
    // lacks a call.
    static std::unique_ptr<FingerprintLibrary> load(const QString &libraryPath, QString *error);
    ~FingerprintLibrary() override;

    int initEngine() override;
    QString SensorSN() const override;
    bool IsRegister() const override;
    void cancelEnroll() override;
    void beginEnroll() override;
    QString enrolledTemplate() const override;
    QImage lastImage() const override;
    void endEngine() override;
    QString convertTemplate(const QString &engineTemplate) override;

    // Fetches and signals the engine's pending events (the timer calls it).
    void pollEvents();

private:
    FingerprintLibrary() = default;
    struct Calls {
        int (*init)(int) = nullptr;
        int (*sensorSn)(char *, int) = nullptr;
        void (*beginEnroll)(int) = nullptr;
        void (*cancelEnroll)() = nullptr;
        int (*isRegister)() = nullptr;
        int (*poll)(int *) = nullptr;
        int (*templ)(char *, int) = nullptr;
        int (*image)(unsigned char *, int, int *, int *) = nullptr;
        int (*convert)(const char *, char *, int) = nullptr;
        void (*end)() = nullptr;
    };
    QLibrary m_lib;
    Calls m_calls;
    QTimer m_timer;
    bool m_running = false;
};

// A sensor for tests: press() plays one press on the sensor.
class FakeFingerprintSensor final : public FingerprintSensor {
    Q_OBJECT
public:
    using FingerprintSensor::FingerprintSensor;

    int initResult = Ready;
    QString serialNumber = QStringLiteral("FAKE0001");
    // The next enrolment ends without success.
    bool failEnrolment = false;
    // The template the next enrolment gives.
    QString nextTemplate = QStringLiteral("engine-template");

    // One press of the given quality: an image, its evaluation, and the
    // enrolment's end once EnrollCount acceptable presses were made.
    void press(int quality);

    int initEngine() override;
    QString SensorSN() const override { return serialNumber; }
    bool IsRegister() const override { return m_registering; }
    void cancelEnroll() override;
    void beginEnroll() override;
    QString enrolledTemplate() const override { return m_template; }
    QImage lastImage() const override { return m_image; }
    void endEngine() override;
    // Base64 of "ZK:" and the template: text the terminals' form can hold.
    QString convertTemplate(const QString &engineTemplate) override;

    int cancels = 0;
    bool ended = false;

private:
    bool m_registering = false;
    int m_good = 0;
    QString m_template;
    QImage m_image;
};
