// Keeps the library non-empty while it has no other source.
namespace kavrino_ui_anchor {}
