/*
 * Hashes passwords for storage and checks them later with PBKDF2-HMAC-SHA-256. HashPassword draws
 * a fresh random salt, derives the key and writes the scheme, the iteration count, the salt and
 * the key as one '$'-separated string. VerifyPassword splits that string, derives the key again
 * from the stored salt and count, and compares the two keys. Derive is the step both sides share.
 */
#include "database/password_hash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace orvek {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// PBKDF2 with HMAC-SHA-256 (RFC 8018) of the password's UTF-8 bytes: the key's one
// block, as kHashBytes is the digest's length.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    static_assert(kHashBytes == 32, "one block of HMAC-SHA-256");
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password.toUtf8());
    hmac.addData(salt);
    // Appends the 32-bit big-endian block index 1 after the salt, as PBKDF2 does for its first
    // block; with a single block no other index occurs.
    hmac.addData("\0\0\0\1", 4);
    QByteArray u = hmac.result();
    QByteArray key = u;
    // Each further round feeds the previous HMAC output back in and XORs it into the key; with an
    // iteration count of 1 or less the loop is skipped and the key is the first output.
    for (int i = 1; i < iterations; ++i) {
        hmac.reset();
        hmac.addData(u);
        u = hmac.result();
        for (qsizetype b = 0; b < key.size(); ++b)
            key[b] = char(key[b] ^ u[b]);
    }
    return key;
}

} // namespace

QString HashPassword(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / sizeof(quint32));
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(password, salt, iterations).toBase64()));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(kScheme))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = Derive(password, salt, iterations);
    if (actual.size() != expected.size())
        return false;
    quint8 difference = 0;
    // ORs every byte difference together rather than returning at the first mismatch, so the loop
    // runs over all 32 bytes whatever they hold.
    for (qsizetype i = 0; i < actual.size(); ++i)
        difference |= quint8(actual.at(i) ^ expected.at(i));
    return difference == 0;
}

} // namespace orvek
