#include "render/dialog/driver_dialog_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// Places of the window and its controls in twips, 15 to a pixel.
struct Place {
    int left, top, width, height;
};
constexpr int kTwipsPerPixel = 15;
constexpr Place kWindowPlace{0, 0, 4680, 3195};
constexpr Place kComboPlace{120, 120, 4215, 315};
constexpr Place kDriverTextPlace{120, 480, 4215, 285};
constexpr Place kDeviceListPlace{120, 960, 4215, 840};
constexpr Place kCancelPlace{480, 2280, 1935, 615};
constexpr Place kOkPlace{2760, 2280, 1455, 615};

// Integer division, exact for the places above, which are all multiples of 15: the window comes to
// 312 by 213 pixels and the combo box to 281 by 21 at (8, 8). Other numbers would lose their
// fraction.
constexpr int Pixels(int twips) { return twips / kTwipsPerPixel; }

// Must equal the code the model tests for in KeyInDeviceList, or Enter in the device list would do
// nothing.
constexpr int kEnter = 13;

// The controls must fit the boxes above: the theme's minimum heights and vertical padding
// would make the entries and buttons taller than their places.
constexpr const char* kCompactCss =
    "#frmDriver entry, #frmDriver button { min-height: 0; padding-top: 0; padding-bottom: 0; }";

// A caption with '&' before the mnemonic letter as a GTK mnemonic label ('_' before it);
// "&&" is a plain '&', and a plain '_' is doubled.
std::string MnemonicLabel(std::string_view caption) {
    // For example "&OK" becomes "_OK", "A&&B" becomes "A&B" and "a_b" becomes "a__b". An '&' at
    // the very end has no letter to mark and is kept as it is.
    std::string label;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&' && i + 1 < caption.size()) {
            if (caption[i + 1] == '&') {
                label += '&';
                // Steps over the second '&', which would otherwise be taken as a mark for the
                // letter after it.
                ++i;
            } else {
                label += '_';
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

// GTK takes UTF-8 only; a byte sequence that is not becomes U+FFFD, visibly.
std::string Utf8(std::string_view text) {
    // The length is passed because a string_view need not end in a zero byte. GTK's copy is ours
    // to free once the string has been built from it.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// The width a window needs for its whole title in a window manager's title bar: the title in
// bold in the window's own font, and room for the frame's buttons on either side of it (a
// centred title needs it on both), each button about two lines of text wide.
constexpr int kTitleBarButtonsASide = 2;

int TitleBarWidth(GtkWidget* window, const std::string& title) {
    PangoLayout* layout = gtk_widget_create_pango_layout(window, title.c_str());
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width + 2 * kTitleBarButtonsASide * 2 * height;
}

// The size request is a minimum, not a fixed size: a widget whose own minimum is larger would
// still outgrow its place.
void Put(GtkFixed* fixed, GtkWidget* widget, const Place& place) {
    gtk_widget_set_size_request(widget, Pixels(place.width), Pixels(place.height));
    gtk_fixed_put(fixed, widget, Pixels(place.left), Pixels(place.top));
}

}  // namespace

struct DriverDialogView::Impl {
    explicit Impl(DriverDialogModel& model) : model(model) {}

    void Build();
    void Redraw();
    void DestroyWindow();
    // Runs a model operation for a user action and redraws; an exception cannot pass through
    // GTK's C frames, so it is kept and ends the dialog.
    template <typename Action>
    void Forward(Action&& action) noexcept {
        if (error) {
            return;
        }
        try {
            action();
            Redraw();
        } catch (...) {
            error = std::current_exception();
        }
    }
    // GTK signal handlers; data is the Impl.
    static gboolean AllowSelectionChange(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer data);
    static void OnDriverChanged(GtkComboBox* combo, gpointer data);
    static gboolean OnDeviceButton(GtkWidget* widget, GdkEventButton* event, gpointer data);
    static gboolean OnDeviceKey(GtkWidget*, GdkEventKey* event, gpointer data);
    static void OnCancelClicked(GtkButton*, gpointer data);
    static void OnOkClicked(GtkButton*, gpointer data);
    static gboolean OnWindowKey(GtkWidget*, GdkEventKey* event, gpointer data);
    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data);
    static void OnDestroy(GtkWidget*, gpointer data);
    static void OnActiveChanged(GObject* window, GParamSpec*, gpointer data);

    GtkTreeView* DeviceTree() const { return GTK_TREE_VIEW(deviceList); }

    // Not owned; the model must outlive the view, whose handlers and redraws use it.
    DriverDialogModel& model;
    GtkWidget* window = nullptr;
    GtkWidget* combo = nullptr;
    GtkWidget* driverText = nullptr;
    GtkWidget* deviceList = nullptr;
    GtkListStore* devices = nullptr;  // owned by deviceList
    GtkWidget* cancel = nullptr;
    GtkWidget* ok = nullptr;
    GtkCssProvider* css = nullptr;
    GtkWidget* question = nullptr;  // the message box of AskYesNo while it waits

    bool redrawing = false;  // selection changes are allowed only while redrawing
    // Tells OnDestroy that the destruction comes from DestroyWindow and is not a close from
    // outside.
    bool destroyingWindow = false;
    // The model's texts as last put into the widgets, before any UTF-8 repair; Redraw compares
    // against them to rebuild a list only when it has changed.
    std::vector<std::string> shownDrivers;
    std::vector<std::string> shownDevices;
    std::exception_ptr error;
};

void DriverDialogView::Impl::Build() {
    css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "frmDriver");
    gtk_window_set_title(GTK_WINDOW(window), Utf8(DriverDialogModel::kCaption).c_str());
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, Pixels(kWindowPlace.width), Pixels(kWindowPlace.height));
    gtk_container_add(GTK_CONTAINER(window), fixed);

    // The driver's description; picked from the list only, never typed.
    combo = gtk_combo_box_text_new_with_entry();
    gtk_widget_set_name(combo, "cmbVideo");
    GtkWidget* comboEntry = gtk_bin_get_child(GTK_BIN(combo));
    gtk_editable_set_editable(GTK_EDITABLE(comboEntry), FALSE);
    gtk_entry_set_width_chars(GTK_ENTRY(comboEntry), 1);
    Put(GTK_FIXED(fixed), combo, kComboPlace);

    driverText = gtk_entry_new();
    gtk_widget_set_name(driverText, "txtDriver");
    gtk_editable_set_editable(GTK_EDITABLE(driverText), FALSE);
    gtk_entry_set_width_chars(GTK_ENTRY(driverText), 1);
    Put(GTK_FIXED(fixed), driverText, kDriverTextPlace);

    devices = gtk_list_store_new(1, G_TYPE_STRING);
    deviceList = gtk_tree_view_new_with_model(GTK_TREE_MODEL(devices));
    g_object_unref(devices);
    gtk_widget_set_name(deviceList, "lstDevice");
    gtk_tree_view_set_headers_visible(DeviceTree(), FALSE);
    gtk_tree_view_set_enable_search(DeviceTree(), FALSE);
    gtk_tree_view_insert_column_with_attributes(DeviceTree(), -1, "", gtk_cell_renderer_text_new(), "text", 0, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(DeviceTree());
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    gtk_tree_selection_set_select_function(selection, AllowSelectionChange, this, nullptr);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), deviceList);
    Put(GTK_FIXED(fixed), scroller, kDeviceListPlace);

    cancel = gtk_button_new_with_label(std::string(DriverDialogModel::kCancelCaption).c_str());
    gtk_widget_set_name(cancel, "cmdCancel");
    Put(GTK_FIXED(fixed), cancel, kCancelPlace);

    ok = gtk_button_new_with_mnemonic(MnemonicLabel(DriverDialogModel::kOkCaption).c_str());
    gtk_widget_set_name(ok, "cmdOK");
    Put(GTK_FIXED(fixed), ok, kOkPlace);

    g_signal_connect(combo, "changed", G_CALLBACK(OnDriverChanged), this);
    g_signal_connect(deviceList, "button-press-event", G_CALLBACK(OnDeviceButton), this);
    g_signal_connect(deviceList, "key-press-event", G_CALLBACK(OnDeviceKey), this);
    g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancelClicked), this);
    g_signal_connect(ok, "clicked", G_CALLBACK(OnOkClicked), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnWindowKey), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
    g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), this);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(OnActiveChanged), this);

    gtk_widget_show_all(fixed);
    Redraw();
    gtk_window_set_focus(GTK_WINDOW(window), deviceList);
}

void DriverDialogView::Impl::Redraw() {
    // The window can vanish while an action is still running, for instance during the cancel
    // question; the redraw that follows then has nothing to draw on.
    if (!window) {
        return;
    }
    redrawing = true;

    // Refilled only on a change, so a click on a device does not empty and rebuild the driver
    // list.
    if (shownDrivers != model.ComboEntries()) {
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
        for (const std::string& description : model.ComboEntries()) {
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), Utf8(description).c_str());
        }
        shownDrivers = model.ComboEntries();
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), model.ComboSelection());
    // Set after the active entry, which puts its own text into the box. Before Load there is no
    // active entry and the model's initial text appears.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), Utf8(model.ComboText()).c_str());
    gtk_entry_set_text(GTK_ENTRY(driverText), Utf8(model.DriverText()).c_str());

    if (shownDevices != model.DeviceEntries()) {
        gtk_list_store_clear(devices);
        for (const std::string& description : model.DeviceEntries()) {
            gtk_list_store_insert_with_values(devices, nullptr, -1, 0, Utf8(description).c_str(), -1);
        }
        shownDevices = model.DeviceEntries();
    }
    GtkTreeSelection* selection = gtk_tree_view_get_selection(DeviceTree());
    if (model.DeviceSelection() >= 0) {
        // The list is flat, so a path is one row number; the -1 ends the argument list. Moving the
        // cursor there also selects the row, which AllowSelectionChange permits because redrawing
        // is still set.
        GtkTreePath* path = gtk_tree_path_new_from_indices(model.DeviceSelection(), -1);
        gtk_tree_view_set_cursor(DeviceTree(), path, nullptr, FALSE);
        gtk_tree_path_free(path);
    } else {
        gtk_tree_selection_unselect_all(selection);
    }

    gtk_widget_set_sensitive(ok, model.IsOkEnabled());
    redrawing = false;
}

// The list's selection follows the model only: GTK's own changes (focus, space, clicks) are
// refused, the model's are applied while redrawing.
gboolean DriverDialogView::Impl::AllowSelectionChange(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean,
                                                      gpointer data) {
    return static_cast<Impl*>(data)->redrawing;
}

// Ignores changes made by Redraw and those that leave no entry active, such as emptying the list;
// only a picked entry reaches the model.
void DriverDialogView::Impl::OnDriverChanged(GtkComboBox* combo, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    const int active = gtk_combo_box_get_active(combo);
    if (impl.redrawing || active < 0) {
        return;
    }
    impl.Forward([&] { impl.model.SelectDriver(active); });
}

gboolean DriverDialogView::Impl::OnDeviceButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    GtkTreeView* tree = GTK_TREE_VIEW(widget);
    if (event->window != gtk_tree_view_get_bin_window(tree)) {
        return FALSE;
    }
    gtk_widget_grab_focus(widget);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) {
        return TRUE;
    }
    GtkTreePath* path = nullptr;
    if (gtk_tree_view_get_path_at_pos(tree, static_cast<gint>(event->x), static_cast<gint>(event->y), &path, nullptr,
                                      nullptr, nullptr)) {
        const int row = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        impl.Forward([&] { impl.model.ClickDevice(row); });
    }
    return TRUE;
}

gboolean DriverDialogView::Impl::OnDeviceKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    const int count = static_cast<int>(impl.model.DeviceEntries().size());
    const int current = impl.model.DeviceSelection();
    int next = -1;  // the entry that arrow keys, Home and End select, as a click would
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: impl.Forward([&] { impl.model.KeyInDeviceList(kEnter); }); return TRUE;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: next = current < 0 ? 0 : std::max(0, current - 1); break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: next = current < 0 ? 0 : std::min(count - 1, current + 1); break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: next = 0; break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End: next = count - 1; break;
        default: {
            const guint32 character = gdk_keyval_to_unicode(event->keyval);
            if (character != 0) {
                impl.Forward([&] { impl.model.KeyInDeviceList(static_cast<int>(character)); });
            }
            return FALSE;  // Tab and the rest keep their usual meaning
        }
    }
    if (count > 0) {
        impl.Forward([&] { impl.model.ClickDevice(next); });
    }
    return TRUE;
}

void DriverDialogView::Impl::OnCancelClicked(GtkButton*, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    impl.Forward([&] { impl.model.Cancel(); });
}

void DriverDialogView::Impl::OnOkClicked(GtkButton*, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    // If the model accepts, it is closed on return and Run leaves its loop after this event;
    // without a selected device the window stays.
    impl.Forward([&] { impl.model.Ok(); });
}

// Escape anywhere in the window is the cancel button (a list that is open takes it first).
gboolean DriverDialogView::Impl::OnWindowKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) {
        return FALSE;
    }
    Impl& impl = *static_cast<Impl*>(data);
    impl.Forward([&] { impl.model.Cancel(); });
    return TRUE;
}

gboolean DriverDialogView::Impl::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    impl.Forward([&] { impl.model.CloseByFrame(); });
    return TRUE;  // the window goes when the dialog's loop ends
}

// Destroyed by someone else than DestroyWindow (the window system, a session ending): the
// same as closing by the frame, so that the loop cannot wait for a window that is gone.
void DriverDialogView::Impl::OnDestroy(GtkWidget*, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    // When the view destroys the window itself, the model keeps the outcome it has, be it a result
    // or still Open.
    if (impl.destroyingWindow) {
        return;
    }
    // The widgets are going away, so every pointer to them is cleared; Redraw, Run and
    // OnActiveChanged test for null before using them. The style provider is not part of the
    // window and is left to DestroyWindow.
    impl.window = impl.combo = impl.driverText = impl.deviceList = impl.cancel = impl.ok = nullptr;
    impl.devices = nullptr;
    // Called directly rather than through Forward, since no controls are left to redraw.
    impl.model.CloseByFrame();
}

void DriverDialogView::Impl::OnActiveChanged(GObject* window, GParamSpec*, gpointer data) {
    Impl& impl = *static_cast<Impl*>(data);
    // The signal also comes when the window loses activity, hence the test. Each time the window
    // becomes active the device list gets the focus, so that arrows and Enter work there at once.
    if (gtk_window_is_active(GTK_WINDOW(window)) && impl.deviceList) {
        gtk_widget_grab_focus(impl.deviceList);
    }
}

// Run calls this when it ends and the destructor calls it again; the cleared pointers make sure
// the window and the provider are each released once.
void DriverDialogView::Impl::DestroyWindow() {
    if (window) {
        // Must be set before the destroy call, which runs OnDestroy before it returns.
        destroyingWindow = true;
        gtk_widget_destroy(window);
        window = combo = driverText = deviceList = cancel = ok = nullptr;
        devices = nullptr;
    }
    if (css) {
        gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css));
        g_object_unref(css);
        css = nullptr;
    }
    // Let the unmap and destroy reach the window system before anyone else opens a window.
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
    // Sends requests still waiting in the client's buffer, which would otherwise go out only with
    // later traffic.
    gdk_display_flush(gdk_display_get_default());
}

DriverDialogView::DriverDialogView(DriverDialogModel& model) : impl_(std::make_unique<Impl>(model)) { impl_->Build(); }

DriverDialogView::~DriverDialogView() { impl_->DestroyWindow(); }

void DriverDialogView::Run() {
    if (impl_->window) {
        gtk_window_present(GTK_WINDOW(impl_->window));
    }
    // Each pass blocks until GTK has an event, and the conditions are tested again after it. With
    // a model that is already closed, no pass is made and the window goes at once.
    while (impl_->window && !impl_->model.IsClosed() && !impl_->error) {
        gtk_main_iteration_do(TRUE);
    }
    impl_->DestroyWindow();
    if (impl_->error) {
        // The window is already gone at this point, so the caller can report the failure without a
        // modal dialog in the way. The exchange clears the kept error, so it is thrown once.
        std::rethrow_exception(std::exchange(impl_->error, nullptr));
    }
}

Answer DriverDialogView::AskYesNo(std::string_view text, std::string_view title) {
    GtkWidget* question =
        gtk_message_dialog_new(impl_->window ? GTK_WINDOW(impl_->window) : nullptr,
                               static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", Utf8(text).c_str());
    gtk_widget_set_name(question, "msgQuestion");
    const std::string shownTitle = Utf8(title);
    gtk_window_set_title(GTK_WINDOW(question), shownTitle.c_str());
    gtk_widget_set_size_request(question, TitleBarWidth(question, shownTitle), -1);
    // Held while it runs: it is destroyed with the window if the window goes first.
    g_object_ref(question);
    impl_->question = question;
    const gint response = gtk_dialog_run(GTK_DIALOG(question));
    impl_->question = nullptr;
    gtk_widget_destroy(question);
    g_object_unref(question);
    return response == GTK_RESPONSE_YES ? Answer::Yes : Answer::No;
}

void DriverDialogView::Stop() {
    // The model is closed first, so Run's loop ends once control returns to it. A waiting question
    // runs its own loop and must be answered too; the No makes a pending Cancel change nothing,
    // and the outcome stays ClosedByFrame.
    impl_->model.CloseByFrame();
    if (impl_->question) gtk_dialog_response(GTK_DIALOG(impl_->question), GTK_RESPONSE_NO);
}
