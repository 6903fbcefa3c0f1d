#pragma once

#include <QString>

#include <span>

// The kinds of file the diary knows, by the names the rest of the program
// uses for them. Linux keeps no type or creator codes with a file; they are
// held here so the names resolve, and nothing writes them to disk.
struct FileType
{
    QString name;       // "fNBK/pref", "text/plain", …
    QString macType;    // four characters, "????" matches any
    QString macCreator; // four characters, "????" matches any
    QString extensions; // ".txt;.text", or "" for none
};

namespace FileTypes {

// The nine types, in the order they are registered.
std::span<const FileType> all();

// The type of that name, or nullptr.
const FileType *byName(const QString &name);

const FileType &pFNBKPref();
const FileType &pFNBKText();
const FileType &pApplicationText();
const FileType &pTextPlain();
const FileType &pImageXPict();
const FileType &pImageGif();
const FileType &pImageJpeg();
const FileType &pImagePng();
const FileType &pAcceptAll();

} // namespace FileTypes
