/* The peer of the start-up bench: the least a GTK 3 program shows, a window
 * with a title and one label. It is built against GTK's run-time library alone
 * (no development package), so the few functions it calls are declared here. */
typedef struct GtkWidget GtkWidget;
void gtk_init(int* argc, char*** argv);
GtkWidget* gtk_window_new(int type);
void gtk_window_set_title(GtkWidget* window, const char* title);
void gtk_window_set_default_size(GtkWidget* window, int width, int height);
GtkWidget* gtk_label_new(const char* text);
void gtk_container_add(GtkWidget* container, GtkWidget* child);
void gtk_widget_show_all(GtkWidget* widget);
void gtk_main(void);

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(0 /* GTK_WINDOW_TOPLEVEL */);
    gtk_window_set_title(window, argc > 1 ? argv[1] : "GTK window");
    gtk_window_set_default_size(window, 500, 400);
    gtk_container_add(window, gtk_label_new("A label in a window"));
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
