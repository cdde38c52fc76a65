// The device libraries loaded at run time: the reader's and the fingerprint
// engine's calls reach the library, the reader's files land in its work
// folder, and a library that is missing or lacks a call is refused.

#include "platform/devices/fingersensor.h"
#include "platform/devices/idcardreader.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_platform_devicelibrary_test {

using namespace Qt::StringLiterals;

namespace {

const QString kLibrary = QStringLiteral(ATTEND_FAKE_DEVICE_LIBRARY);
const QString kPartial = QStringLiteral(ATTEND_FAKE_DEVICE_LIBRARY_PARTIAL);

// A call of the library's own, for the test to look inside it.
template <typename Fn>
Fn fakeCall(const char *name)
{
    static QLibrary lib(kLibrary);
    lib.load();
    return reinterpret_cast<Fn>(lib.resolve(name));
}

TEST(IdCardReaderLibrary, CallsReachTheLibraryAndFilesTheWorkFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"reader"_s);
    QString error;
    auto reader = IdCardReaderLibrary::load(kLibrary, folder, &error);
    ASSERT_NE(reader, nullptr) << error.toStdString();
    EXPECT_EQ(reader->workFolder(), folder);

    const QString before = QDir::currentPath();
    EXPECT_EQ(reader->CVR_InitComm(1002), 0);
    EXPECT_EQ(fakeCall<int (*)()>("fake_last_port")(), 1002);
    EXPECT_EQ(reader->CVR_InitComm(1003), 1);
    EXPECT_EQ(reader->GetManuID(), 305419896);
    EXPECT_EQ(reader->CVR_Authenticate(), 1);
    EXPECT_EQ(reader->CVR_Read_Content(1), 1);
    const int closes = fakeCall<int (*)()>("fake_closes")();
    reader->CVR_CloseComm();
    EXPECT_EQ(fakeCall<int (*)()>("fake_closes")(), closes + 1);
    // the file is in the work folder, and the program's folder is as it was
    QFile wz(QDir(folder).filePath(u"wz.txt"_s));
    ASSERT_TRUE(wz.open(QIODevice::ReadOnly));
    EXPECT_EQ(wz.readAll(), QByteArray("A\0B\0", 4));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(IdCardReaderLibrary, AMissingLibraryOrCallIsRefused)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(IdCardReaderLibrary::load(dir.filePath(u"none.so"_s), dir.path(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_EQ(IdCardReaderLibrary::load(kPartial, dir.path(), &error), nullptr);
    EXPECT_TRUE(error.contains(u"CVR_Read_Content"_s)) << error.toStdString();

    // without a reader the port never opens
    NoIdCardReader none(dir.path());
    EXPECT_EQ(none.CVR_InitComm(1001), 0);
}

TEST(FingerprintLibrary, TheEnginesCallsAndEvents)
{
    QString error;
    auto engine = FingerprintLibrary::load(kLibrary, &error);
    ASSERT_NE(engine, nullptr) << error.toStdString();
    EXPECT_FALSE(engine->IsRegister());
    engine->SensorIndex = 2;
    EXPECT_EQ(engine->initEngine(), FingerprintSensor::NoSuchSensor);
    engine->SensorIndex = 0;
    ASSERT_EQ(engine->initEngine(), FingerprintSensor::Ready);
    EXPECT_EQ(engine->SensorSN(), u"SN-42"_s);
    engine->EnrollCount = 3;
    engine->beginEnroll();
    EXPECT_TRUE(engine->IsRegister());
    EXPECT_EQ(fakeCall<int (*)()>("fake_presses")(), 3);

    QSignalSpy images(engine.get(), &FingerprintSensor::imageReceived);
    QSignalSpy features(engine.get(), &FingerprintSensor::featureInfo);
    QSignalSpy enrolled(engine.get(), &FingerprintSensor::enrolled);
    const auto queue = fakeCall<void (*)(int, int)>("fake_queue_event");
    queue(1, 0);
    queue(2, 0);
    queue(1, 0);
    queue(2, 7);
    queue(3, 1);
    engine->pollEvents();
    EXPECT_EQ(images.count(), 2);
    ASSERT_EQ(features.count(), 2);
    EXPECT_EQ(features.at(0).at(0).toInt(), 0);
    EXPECT_EQ(features.at(1).at(0).toInt(), 7);
    ASSERT_EQ(enrolled.count(), 1);
    EXPECT_TRUE(enrolled.at(0).at(0).toBool());
    EXPECT_FALSE(engine->IsRegister());

    // texts longer than the first buffer come whole
    const QByteArray tmpl(3000, 'Q');
    fakeCall<void (*)(const char *)>("fake_set_template")(tmpl.constData());
    EXPECT_EQ(engine->enrolledTemplate(), QString::fromLatin1(tmpl));
    EXPECT_EQ(engine->convertTemplate(engine->enrolledTemplate()), u"T"_s + QString::fromLatin1(tmpl));
    EXPECT_EQ(engine->convertTemplate(QString()), QString());

    const QImage image = engine->lastImage();
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(image.pixel(3, 2)), 220);

    engine->endEngine();
    EXPECT_EQ(fakeCall<int (*)()>("fake_ended")(), 1);
    EXPECT_FALSE(engine->IsRegister());
    EXPECT_EQ(engine->enrolledTemplate(), QString());
}

TEST(FingerprintLibrary, AMissingLibraryIsRefused)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(FingerprintLibrary::load(dir.filePath(u"none.so"_s), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // the partial library has no engine calls missing but the reader's: it loads
    EXPECT_NE(FingerprintLibrary::load(kPartial, &error), nullptr);
    NoFingerprintSensor none;
    EXPECT_EQ(none.initEngine(), FingerprintSensor::DriverFailed);
}

}  // namespace

}  // namespace testfile_platform_devicelibrary_test
