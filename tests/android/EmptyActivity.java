package pellomar.test;

// An activity without any of the bridge's methods.
public class EmptyActivity {
}
