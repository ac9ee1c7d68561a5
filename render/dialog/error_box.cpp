/*
 * Runs a one-button GTK message box in a nested main loop, then destroys it and drains the pending
 * events so that it has left the screen before the caller goes on.
 */
#include "render/dialog/error_box.h"

#include <gtk/gtk.h>

bool ShowErrorBox(const std::string& title, const std::string& text) {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // GTK text must be valid UTF-8, so other bytes are replaced by a fixed notice.
    const std::string shown = g_utf8_validate(text.c_str(), -1, nullptr) ? text : "(the message is not valid UTF-8)";
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", shown.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration();
    return true;
}
