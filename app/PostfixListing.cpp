/*
 * Keeps copies of a compile's listing and notices until there is a window to show them in.
 */
#include "app/PostfixListing.h"

#include <QStringList>

#include "app/PostfixWindow.h"

namespace {

QStringList ListOf(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list;
}

}  // namespace

void PostfixListing::Attach(PostfixWindow* window) {
    window_ = window;
    Show();
}

void PostfixListing::Set(const std::vector<std::string>& listing, const std::vector<std::string>& wrapNotices) {
    listing_ = listing;
    wrapNotices_ = wrapNotices;
    Show();
}

void PostfixListing::Show() {
    // Without a window the lines just wait here; Attach calls this again and so shows them.
    if (window_ != nullptr) window_->SetListing(ListOf(listing_), ListOf(wrapNotices_));
}
