/*
 * Edits a comment with plain line feeds in the text box and CR LF outside it. The limit of 1000 is
 * applied twice: to characters while typing, and to bytes when the comment is fetched, since line
 * ends and non-ASCII characters grow on conversion.
 */
#include "shell/windows/change_comment_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"

#include <QPlainTextEdit>

namespace shell {

namespace {
constexpr int kCommentLength = 1000;
}

ChangeCommentDialog::ChangeCommentDialog(QWidget* parent, const std::string& comment)
    : ResourceDialog(parent, HelpChangeComment)
{
    resources::LayoutChangeComment(*this);
    bindButtons();
    auto* edit = Control<QPlainTextEdit>(this, 101);
    QString text = common::DisplayText(comment);
    text.replace("\r\n", "\n");
    edit->setPlainText(text);
    connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        QString now = edit->toPlainText();
        if (now.size() > kCommentLength) {
            // Setting the text fires textChanged again; by then the text is 1000 long, so the
            // second call does nothing.
            edit->setPlainText(now.left(kCommentLength));
            edit->moveCursor(QTextCursor::End);
        }
    });
}

std::string ChangeCommentDialog::comment() const
{
    QString text = Control<QPlainTextEdit>(this, 101)->toPlainText();
    text.replace("\n", "\r\n");
    std::string bytes = common::FileText(text);
    if (bytes.size() > kCommentLength) {
        // Cut before a character that would not fit whole.
        size_t cut = kCommentLength;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
        // character's first byte.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    return bytes;
}

}  // namespace shell
