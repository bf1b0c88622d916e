// ludo-webview: the app's web view on the desktop, a small program of its
// own so that the SDL app never runs a GTK loop. It shows one borderless
// window over the rectangle the app gives, with a WebKitGTK view in it, and
// talks to the app over its standard input and output, one JSON object a
// line (platform/device/WebViewProtocol.h).
//
// The engine's data is ephemeral: the cookies the app sets live as long as
// this process. Navigations to the registered schemes are reported and not
// loaded; the back key (Escape, Back, Alt+Left) goes back one page, or asks
// the app to close when there is no history. The program ends on "close",
// when its input ends (the app is gone) or when the app dies.

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/device/WebViewProtocol.h"

namespace {

namespace wv = platform::device::webview;
using Json = nlohmann::json;

// The state that the command handlers and the engine's signal handlers share. The widgets are made
// in build(), before the input is watched, so each handler can use them unchecked.
struct Helper {
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    GtkWidget* spinner = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    // Lower-case names without the colon, filled by open(). schemeOf() gives the same form, so a
    // lookup needs no further case folding.
    std::set<std::string> schemes;
    std::string pendingUrl;  // loaded once the cookies are in place
    // Cookies handed to the engine whose answer is still due; the first load waits until this is
    // back at 0.
    int cookiesPending = 0;
    // Set by the first "open" and not reset: a second "open" does nothing, and the other commands
    // are dropped until it is set.
    bool opened = false;
    GIOChannel* input = nullptr;
    // The bytes since the last line break. It lives here because one read may end in the middle of
    // a line.
    std::string inputLine;
};

// Handlers run from the one GTK main loop, one after the other, so this needs no lock.
Helper helper;

// Compact dumping escapes line breaks inside strings, so one event stays one line. Bytes that are
// not valid UTF-8 are replaced; the default handling would throw in the middle of a signal
// handler.
void emit(const Json& event) {
    const std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Standard output to a pipe is fully buffered, so without this an event would sit here until
    // the buffer filled.
    std::fflush(stdout);
}

Json eventNamed(std::string_view name) {
    Json j = Json::object();
    j[std::string(wv::kEvent)] = name;
    return j;
}

void emitFailed(const std::string& message) {
    Json j = eventNamed(wv::kFailed);
    j["message"] = message;
    emit(j);
}

void emitCloseRequest() {
    emit(eventNamed(wv::kCloseRequest));
}

// Everything before the first colon, in lower case: "Ludo:win?a=1" gives "ludo". A null address or
// one without a colon gives an empty text, which matches no registered scheme since open() skips
// empty names.
std::string schemeOf(const char* uri) {
    if (!uri) return {};
    const char* colon = std::strchr(uri, ':');
    if (!colon) return {};
    std::string scheme(uri, colon);
    for (char& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
    return scheme;
}

// The address is null until something has been loaded, and is then sent as an empty text. The
// history flags are read at the moment of the event, so the app can set its buttons from them.
Json pageState(std::string_view name) {
    Json j = eventNamed(name);
    const char* uri = webkit_web_view_get_uri(helper.view);
    j["url"] = uri ? uri : "";
    j["canGoBack"] = webkit_web_view_can_go_back(helper.view) != FALSE;
    j["canGoForward"] = webkit_web_view_can_go_forward(helper.view) != FALSE;
    return j;
}

// Used for navigations (onDecidePolicy) and for loads inside a page (onSchemeRequest), so the app
// can't tell the two apart. The address is passed on as it came, with its case unchanged.
void deliverScheme(const char* uri) {
    Json j = eventNamed(wv::kMessage);
    j["source"] = wv::kSourceScheme;
    j["text"] = uri ? uri : "";
    emit(j);
}

// Shared by the "back" command and the back keys, so both act alike. Without history nothing
// closes here: the app is asked, and the window stays until it answers with "close".
void goBackOrClose() {
    if (webkit_web_view_can_go_back(helper.view)) {
        webkit_web_view_go_back(helper.view);
    } else {
        emitCloseRequest();
    }
}

// --- the engine's signals ---

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    // Only the first and last step of a load are reported; redirects and the commit in between are
    // passed over. The engine also sends the finished step after a failed load, so the spinner
    // stops then too, and the app sees "loadError" followed by "loaded".
    if (event == WEBKIT_LOAD_STARTED) {
        gtk_widget_show(helper.spinner);
        gtk_spinner_start(GTK_SPINNER(helper.spinner));
        emit(pageState(wv::kLoading));
    } else if (event == WEBKIT_LOAD_FINISHED) {
        gtk_spinner_stop(GTK_SPINNER(helper.spinner));
        gtk_widget_hide(helper.spinner);
        emit(pageState(wv::kLoaded));
    }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    // A navigation stopped on purpose (by a newer one, or by the scheme
    // rule below) is no error of the page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return FALSE;
    Json j = eventNamed(wv::kLoadError);
    j["url"] = uri ? uri : "";
    j["message"] = error && error->message ? error->message : "the page could not be loaded";
    emit(j);
    return FALSE;  // the engine shows its own error page
}

gboolean onTlsError(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer) {
    Json j = eventNamed(wv::kLoadError);
    j["url"] = uri ? uri : "";
    j["message"] = "the site's certificate is not trusted";
    emit(j);
    // Not handled here, so the engine goes on as it does for a refused certificate. Certificates
    // accepted through "trust" don't lead here for their host.
    return FALSE;
}

gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
    // The third kind of decision is about a response and carries another decision type, so the
    // cast below would be wrong for it. FALSE leaves it to the engine's default.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    // Checked before the new-window case, so a link to a registered scheme that asks for a new
    // window is also delivered and not loaded into this view.
    if (helper.schemes.count(schemeOf(uri))) {
        // Delivered to the app, not loaded: the page stays as it is.
        deliverScheme(uri);
        webkit_policy_decision_ignore(decision);
        // TRUE tells the engine that the decision has been made; with FALSE its default handler
        // would decide as well.
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // One window only: a new window's page opens in this one.
        webkit_policy_decision_ignore(decision);
        webkit_web_view_load_uri(view, uri);
        return TRUE;
    }
    return FALSE;
}

// A load of a registered scheme that is not a navigation (a picture, a
// frame): reported the same way, and answered with an error.
void onSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    deliverScheme(webkit_uri_scheme_request_get_uri(request));
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "delivered to the app");
    // A request has to be finished in some way, or the page would keep waiting for it. The call
    // doesn't take over the error, so it is freed here.
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // A string is sent as it is, anything else as JSON text: postMessage("hi") arrives as hi,
    // postMessage({a: 1}) as {"a":1}. Both calls return memory that has to be freed with g_free.
    gchar* text =
        jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    Json j = eventNamed(wv::kMessage);
    j["source"] = wv::kSourcePage;
    j["text"] = text ? text : "";
    g_free(text);
    emit(j);
}

void onCloseFromPage(WebKitWebView*, gpointer) {
    emitCloseRequest();
}

gboolean onWindowDelete(GtkWidget*, GdkEvent*, gpointer) {
    emitCloseRequest();
    // TRUE stops GTK's default, which would destroy the window while the handlers still use the
    // view.
    return TRUE;  // the app decides, and then says "close"
}

// Connected to the window, so it runs before the window passes the key to the focused view.
// Returning TRUE keeps the key from the page; FALSE lets the page have it, as with Left pressed
// without Alt.
gboolean onKey(GtkWidget*, GdkEventKey* key, gpointer) {
    const bool alt = (key->state & GDK_MOD1_MASK) != 0;
    if (key->keyval == GDK_KEY_Escape || key->keyval == GDK_KEY_Back ||
        (alt && key->keyval == GDK_KEY_Left)) {
        goBackOrClose();
        return TRUE;
    }
    if (key->keyval == GDK_KEY_Forward || (alt && key->keyval == GDK_KEY_Right)) {
        webkit_web_view_go_forward(helper.view);
        return TRUE;
    }
    return FALSE;
}

// --- commands ---

void placeWindow(const Json& frame) {
    // Used by "open" before the window is shown and by "frame" afterwards. Anything but an object
    // leaves the window where it is.
    if (!frame.is_object()) return;
    const int x = frame.value("x", 0);
    const int y = frame.value("y", 0);
    // GTK refuses sizes below 1, so a missing, zero or negative size becomes 1: a width of -5
    // gives a window one pixel wide.
    const int width = std::max(frame.value("width", 1), 1);
    const int height = std::max(frame.value("height", 1), 1);
    gtk_window_move(GTK_WINDOW(helper.window), x, y);
    gtk_window_resize(GTK_WINDOW(helper.window), width, height);
}

void stayOverParent(unsigned long parent) {
    // Ties the window to the app's own, so that the window manager keeps it above that one. This
    // works only on X11, where a window id has a meaning across programs; elsewhere, or when the
    // id names no window, the step is skipped.
    if (parent == 0) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, parent);
    if (!foreign) return;
    // The window has no GDK window until it is realized, and open() calls this before showing it.
    gtk_widget_realize(helper.window);
    gdk_window_set_transient_for(gtk_widget_get_window(helper.window), foreign);
}

void loadWhenReady() {
    // Called at the end of open() and after each cookie's answer; whichever comes last with
    // nothing pending starts the load. With two cookies the count goes 2, 1, 0, and only the call
    // at 0 gets past this line.
    if (helper.cookiesPending > 0 || helper.pendingUrl.empty()) return;
    webkit_web_view_load_uri(helper.view, helper.pendingUrl.c_str());
    // Emptied so that a later call can't start the first page again.
    helper.pendingUrl.clear();
}

void onCookieAdded(GObject* manager, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    // A failed cookie is reported but still counted off below, so it can't hold up the first page
    // for good. The address reported is that of the page still waiting, not the cookie's.
    if (!webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error)) {
        Json j = eventNamed(wv::kLoadError);
        j["url"] = helper.pendingUrl;
        j["message"] = std::string("a cookie could not be set: ") +
                       (error && error->message ? error->message : "unknown error");
        emit(j);
        if (error) g_error_free(error);
    }
    --helper.cookiesPending;
    loadWhenReady();
}

void addCookie(const Json& cookie) {
    if (!cookie.is_object()) return;
    const std::string url = cookie.value("url", "");
    // The cookie's host, path and secure flag come from its address. Without a host there is
    // nothing to bind it to, so it is dropped before it is counted and the load doesn't wait for
    // it.
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed || !g_uri_get_host(parsed)) {
        if (parsed) g_uri_unref(parsed);
        return;
    }
    const std::string path =
        g_uri_get_path(parsed) && *g_uri_get_path(parsed) ? g_uri_get_path(parsed) : "/";
    // The age of -1 makes it a session cookie, with no expiry date.
    SoupCookie* made =
        soup_cookie_new(cookie.value("name", "").c_str(), cookie.value("value", "").c_str(),
                        g_uri_get_host(parsed), path.c_str(), -1);
    // The page's server reads it; the page's scripts never need it.
    soup_cookie_set_http_only(made, TRUE);
    // Secure only for https: a secure cookie would not be sent to a plain http address.
    soup_cookie_set_secure(made, g_strcmp0(g_uri_get_scheme(parsed), "https") == 0);
    soup_cookie_set_same_site_policy(made, SOUP_SAME_SITE_POLICY_LAX);
    g_uri_unref(parsed);
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(helper.context);
    // Counted before the request goes out; onCookieAdded takes it off again, whether it worked or
    // not.
    ++helper.cookiesPending;
    webkit_cookie_manager_add_cookie(webkit_website_data_manager_get_cookie_manager(data), made,
                                     nullptr, onCookieAdded, nullptr);
    // The call doesn't take ownership of the cookie, so it is freed here.
    soup_cookie_free(made);
}

void trustCertificate(const Json& entry) {
    if (!entry.is_object()) return;
    const std::string host = entry.value("host", "");
    const std::string file = entry.value("certificate", "");
    // An incomplete entry or an unreadable file is skipped without an event; the host then gets
    // the ordinary certificate check.
    if (host.empty() || file.empty()) return;
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (!certificate) {
        if (error) g_error_free(error);
        return;
    }
    // Accepted for this one host only; other hosts with the same certificate are checked as usual.
    webkit_web_context_allow_tls_certificate_for_host(helper.context, certificate, host.c_str());
    g_object_unref(certificate);
}

void open(const Json& command) {
    // Registering schemes and setting up the window is done once; later pages come through "load".
    if (helper.opened) return;
    helper.opened = true;
    // The order matters: schemes and certificates must be known to the engine before the first
    // page loads, and the address must be stored before the cookies, whose handler reads it.
    if (const auto it = command.find("schemes"); it != command.end() && it->is_array()) {
        for (const auto& s : *it) {
            if (!s.is_string()) continue;
            std::string scheme = s.get<std::string>();
            for (char& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
            // Duplicates are judged after lower-casing, so "App" and "app" register once.
            if (scheme.empty() || helper.schemes.count(scheme)) continue;
            helper.schemes.insert(scheme);
            webkit_web_context_register_uri_scheme(helper.context, scheme.c_str(), onSchemeRequest,
                                                   nullptr, nullptr);
        }
    }
    if (const auto it = command.find("trust"); it != command.end() && it->is_array()) {
        for (const auto& entry : *it) trustCertificate(entry);
    }
    helper.pendingUrl = command.value("url", "");
    if (const auto it = command.find("cookies"); it != command.end() && it->is_array()) {
        for (const auto& cookie : *it) addCookie(cookie);
    }
    if (const auto it = command.find("frame"); it != command.end()) placeWindow(*it);
    const auto parent = command.find("parent");
    // A missing, negative or non-numeric id counts as 0, which means no parent.
    stayOverParent(
        parent != command.end() && parent->is_number_unsigned() ? parent->get<unsigned long>() : 0);
    gtk_widget_show_all(helper.window);
    // show_all also shows the spinner, which should appear only while a page loads.
    gtk_widget_hide(helper.spinner);
    gtk_window_present(GTK_WINDOW(helper.window));
    // Starts the page at once when no cookie is pending; otherwise the last onCookieAdded does.
    loadWhenReady();
}

void runScript(const Json& command) {
    const std::string source = command.value("source", "");
    // The answer comes later, from the main loop, so the id needs a copy that outlives this call.
    // The callback takes ownership and frees it. The id is sent back unchanged, and as null when
    // the command had none.
    auto* id = new Json(command.value("id", Json()));
    webkit_web_view_evaluate_javascript(
        helper.view, source.c_str(), static_cast<gssize>(source.size()), nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Json> requestId(static_cast<Json*>(data));
            Json j = eventNamed(wv::kScriptResult);
            j["id"] = *requestId;
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            // No value means that the script threw or could not run; the answer then has "error"
            // in place of "value".
            if (!value) {
                j["error"] = error && error->message ? error->message : "the script failed";
                if (error) g_error_free(error);
            } else {
                // Undefined has no JSON form and is sent as "null". Unlike a page's message, a
                // string result keeps its quotes, since the value is JSON text.
                gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
                j["value"] = text ? text : "null";
                g_free(text);
                g_object_unref(value);
            }
            emit(j);
        },
        id);
}

void handle(const std::string& line) {
    // Parsing without exceptions: a malformed line gives a discarded value, which is no object,
    // and is ignored like any other unknown input.
    Json command = Json::parse(line, nullptr, false);
    if (!command.is_object()) return;
    const std::string name = command.value(std::string(wv::kCommand), "");
    if (name == wv::kOpen) {
        open(command);
    } else if (!helper.opened) {
        // Before "open" there is no page to act on.
        return;
    } else if (name == wv::kLoad) {
        const std::string url = command.value("url", "");
        if (!url.empty()) webkit_web_view_load_uri(helper.view, url.c_str());
    } else if (name == wv::kBack) {
        goBackOrClose();
    } else if (name == wv::kForward) {
        webkit_web_view_go_forward(helper.view);
    } else if (name == wv::kReload) {
        webkit_web_view_reload(helper.view);
    } else if (name == wv::kFrame) {
        if (const auto it = command.find("frame"); it != command.end()) placeWindow(*it);
    } else if (name == wv::kScript) {
        runScript(command);
    } else if (name == wv::kClose) {
        // Only asks the main loop to end; main() then destroys the window and returns.
        gtk_main_quit();
    }
}

gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer) {
    // Tested first because the end of input can be signalled together with waiting data: commands
    // written just before the app closed its end are still carried out.
    if (condition & G_IO_IN) {
        char buffer[4096];
        gsize got = 0;
        // Takes what has arrived, up to 4096 bytes: that may be part of a line or several lines. A
        // longer line is gathered over several calls.
        const GIOStatus status =
            g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr);
        for (gsize i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                handle(helper.inputLine);
                helper.inputLine.clear();
            } else if (helper.inputLine.size() < wv::kMaxLineBytes) {
                helper.inputLine += buffer[i];
            } else {
                gtk_main_quit();  // a line this long is no command of the app
                return FALSE;
            }
        }
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
            gtk_main_quit();
            return FALSE;
        }
        return TRUE;
    }
    // The app closed its end (or died): nothing more will come.
    gtk_main_quit();
    return FALSE;
}

// Needs GTK initialised. It makes everything but shows nothing; the window appears with "open".
void build() {
    helper.context = webkit_web_context_new_ephemeral();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string handler(wv::kMessageHandler);
    webkit_user_content_manager_register_script_message_handler(content, handler.c_str());
    // The signal's detail must equal the registered handler name, or the page's messages would not
    // arrive.
    g_signal_connect(content, ("script-message-received::" + handler).c_str(),
                     G_CALLBACK(onScriptMessage), nullptr);
    // The context and the content manager can be given to a view only while it is constructed,
    // hence g_object_new with properties.
    helper.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", helper.context,
                                               "user-content-manager", content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(helper.view);
    webkit_settings_set_zoom_text_only(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

    helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(helper.window), "Ludo Tavolin");
    gtk_window_set_decorated(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(helper.window), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(helper.window), TRUE);
    // Holds only until a frame from the app is applied.
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 360, 640);
    helper.overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(helper.overlay), GTK_WIDGET(helper.view));
    helper.spinner = gtk_spinner_new();
    gtk_widget_set_halign(helper.spinner, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(helper.spinner, GTK_ALIGN_CENTER);
    gtk_widget_set_size_request(helper.spinner, 48, 48);
    // Added as an overlay, so the spinner is drawn over the page and takes no room from it.
    gtk_overlay_add_overlay(GTK_OVERLAY(helper.overlay), helper.spinner);
    gtk_container_add(GTK_CONTAINER(helper.window), helper.overlay);

    g_signal_connect(helper.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect(helper.view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    g_signal_connect(helper.view, "load-failed-with-tls-errors", G_CALLBACK(onTlsError), nullptr);
    g_signal_connect(helper.view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(helper.view, "close", G_CALLBACK(onCloseFromPage), nullptr);
    g_signal_connect(helper.window, "delete-event", G_CALLBACK(onWindowDelete), nullptr);
    g_signal_connect(helper.window, "key-press-event", G_CALLBACK(onKey), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the app, whatever way the app ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the app died before the call above, no signal will come; the process then already belongs
    // to process 1, which shows here.
    if (::getppid() == 1) return 1;
    // Writing to an app that has gone then fails as an ordinary error and doesn't kill the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // The checking form returns when there is no display, where gtk_init would exit, so the app
    // can still be told why.
    if (!gtk_init_check(&argc, &argv)) {
        emitFailed("no display for the web view");
        return 1;
    }
    build();
    helper.input = g_io_channel_unix_new(STDIN_FILENO);
    // No encoding means raw bytes, with no conversion or UTF-8 check by the channel. It must come
    // first: a channel can be unbuffered only without an encoding.
    g_io_channel_set_encoding(helper.input, nullptr, nullptr);
    g_io_channel_set_buffered(helper.input, FALSE);
    g_io_add_watch(helper.input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput,
                   nullptr);
    // Sent once the input is watched. Commands written earlier wait in the pipe until the loop
    // below runs.
    emit(eventNamed(wv::kReady));
    gtk_main();
    // Destroys the view along with the window that contains it.
    gtk_widget_destroy(helper.window);
    g_io_channel_unref(helper.input);
    return 0;
}
