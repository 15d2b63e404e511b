<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Each of the Preferences window's texts translated to its own key in angle brackets, so a
     test sees which key every caption was looked up by. -->
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="PreferencesWindow.PreferencesWindowTitle">
        <source>-</source>
        <translation>&lt;PreferencesWindow.PreferencesWindowTitle&gt;</translation>
    </message>
    <message id="PreferencesWindow.OpenGroupBoxCaption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.OpenGroupBoxCaption&gt;</translation>
    </message>
    <message id="PreferencesWindow.DisplayRadioButton0Caption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.DisplayRadioButton0Caption&gt;</translation>
    </message>
    <message id="PreferencesWindow.DisplayRadioButton1Caption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.DisplayRadioButton1Caption&gt;</translation>
    </message>
    <message id="PreferencesWindow.DisplayRadioButton2caption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.DisplayRadioButton2caption&gt;</translation>
    </message>
    <message id="PreferencesWindow.OKPushButtonCaption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.OKPushButtonCaption&gt;</translation>
    </message>
    <message id="PreferencesWindow.AutomaticPlayCheckBoxCaption">
        <source>-</source>
        <translation>&lt;PreferencesWindow.AutomaticPlayCheckBoxCaption&gt;</translation>
    </message>
    <message id="CheckForUpdateContainerControl.CheckCheckBoxCaption">
        <source>-</source>
        <translation>&lt;CheckForUpdateContainerControl.CheckCheckBoxCaption&gt;</translation>
    </message>
    <message id="ResetPreferencesContainerControl.ResetCheckBoxCaption">
        <source>-</source>
        <translation>&lt;ResetPreferencesContainerControl.ResetCheckBoxCaption&gt;</translation>
    </message>
</context>
</TS>
