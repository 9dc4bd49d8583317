"""The formset compiler. docs/formsets.md describes its language."""
