#pragma once

// Where this workstation's ID-card reader and fingerprint sensor are found,
// kept in Kother.ini:
//
//   [IDReader]    Library  the reader library (default libtermb.so, beside
//                          the program first, then the library path)
//                 Folder   the reader's work folder: wz.txt, zp.bmp and
//                          ICINIT.INI (default "idreader" in the data folder;
//                          a relative folder lies in the data folder, as the
//                          program's own folder is not writable)
//   [Fingerprint] Library  the fingerprint engine library (default
//                          libfpengine.so, found the same way)

#include "platform/devices/fingersensor.h"
#include "platform/devices/idcardreader.h"

#include <QString>
#include <QStringList>

#include <memory>

class Database;

namespace DeviceSettings {

// The reader's work folder, made when missing.
QString idReaderFolder();
// The files to try for the reader library and the fingerprint library, in order.
QStringList idReaderLibraries();
QStringList fingerprintLibraries();

// ICINIT.INI: in the reader's folder, else beside the program; "" when
// neither has it.
QString nationFile(const QString &readerFolder);

// The reader's port (1-16) and the seconds to wait for a card, kept for
// every workstation in attsyssetup.
struct ReaderPort {
    int port = 1;
    int timeOut = 30;
};
ReaderPort readReaderPort(Database &db);
void writeReaderPort(Database &db, const ReaderPort &r);

// The reader of the first library that loads, else one that never opens
// (the reasons in *error).
std::unique_ptr<IdCardReader> openIdCardReader(QString *error = nullptr);
// The engine of the first library that loads, else one whose driver fails.
std::unique_ptr<FingerprintSensor> openFingerprintSensor(QString *error = nullptr);

}  // namespace DeviceSettings
