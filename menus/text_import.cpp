#include "menus/text_import.h"

#include <QIODevice>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

ImportedText readImportText(QIODevice &device)
{
    ImportedText out;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        out.reason = u"ファイルを読み込めませんでした。"_s;
        return out;
    }
    // In pieces: one read of the largest size would set aside that much
    // memory for every small file.
    QByteArray bytes;
    while (bytes.size() <= kMaxImportBytes) {
        const QByteArray piece = device.read(64 * 1024);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxImportBytes) {
        out.reason = u"ファイルが大きすぎて読み込めません。"_s;
        return out;
    }
    if (bytes.contains('\0')) {
        out.reason = u"このファイルはテキストではないため読み込めません。"_s;
        return out;
    }
    // Stateless: a sequence cut short at the end is an error too.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) {
        out.reason = u"このファイルはUTF-8のテキストではないため読み込めません。"_s;
        return out;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    out.ok = true;
    out.text = text;
    return out;
}
